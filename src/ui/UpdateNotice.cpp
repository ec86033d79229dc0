/*
 * Builds a pale yellow strip as a child of the main window, holding the message and two or three
 * buttons, each of which hides the strip when clicked. "Actualizar" then emits UpdateChosen,
 * "Ignorar esta versão" emits SkipChosen, and "Agora não" only hides it. The strip watches its
 * window's resize events and moves itself back to the bottom right each time. The window passed in
 * must therefore be non-null and stay its parent.
 */
#include "ui/UpdateNotice.h"

#include "ui/Fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// Minimum width of the strip, in pixels.
constexpr int kWidth = 300;
constexpr int kMargin = 8;
// Room left above the window's bottom edge so the strip stays clear of the status bar.
constexpr int kStatusBarHeight = 19;

QPushButton* NoticeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // A click answers; keys typed in the window never reach the notice.
    button->setFocusPolicy(Qt::NoFocus);
    // Not auto-default, so the button never turns into a default button that answers Enter.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// An empty version gives the generic sentence. When canUpdate is false, the request to the person
// who installed the program is appended to the sentence.
QString UpdateNoticeText(const QString& version, bool canUpdate) {
    const QString available = version.isEmpty()
                                  ? QStringLiteral("Está disponível uma nova versão.")
                                  : QStringLiteral("Está disponível a versão %1.").arg(version);
    if (canUpdate)
        return available;
    return available + QStringLiteral(" Esta instalação não pode ser actualizada por quem a usa: "
                                      "peça a quem a instalou que instale a nova versão.");
}

UpdateNotice::UpdateNotice(const QString& version, bool canUpdate, QWidget* window)
    : QFrame(window) {
    setObjectName(QStringLiteral("UpdateNotice"));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette pale = palette();
    pale.setColor(QPalette::Window, QColor(255, 255, 225));
    setPalette(pale);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    Message = new QLabel(UpdateNoticeText(version, canUpdate), this);
    Message->setObjectName(QStringLiteral("lblUpdateNotice"));
    Message->setWordWrap(true);
    Message->setFont(UiFont());
    column->addWidget(Message);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // UpdateButton stays null when the installation cannot be updated, so only two buttons show.
    if (canUpdate) {
        UpdateButton = NoticeButton(this, "sbNoticeUpdate", QStringLiteral("Actualizar"));
        row->addWidget(UpdateButton);
        connect(UpdateButton, &QPushButton::clicked, this, [this] {
            hide();
            emit UpdateChosen();
        });
    }
    LaterButton = NoticeButton(this, "sbNoticeLater", QStringLiteral("Agora não"));
    SkipButton = NoticeButton(this, "sbNoticeSkip", QStringLiteral("Ignorar esta versão"));
    row->addWidget(LaterButton);
    row->addWidget(SkipButton);
    column->addLayout(row);
    connect(LaterButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(SkipButton, &QPushButton::clicked, this, [this] {
        hide();
        emit SkipChosen();
    });
    // The filter goes on the window rather than the strip, so PlaceInWindow runs on each window
    // resize. It runs once here too, after the layout is complete, so the size hints are known.
    window->installEventFilter(this);
    PlaceInWindow();
}

// Bottom right, over the notes and above the status bar, where nothing is typed.
void UpdateNotice::PlaceInWindow() {
    QWidget* window = parentWidget();
    // As wide as the three buttons need (a larger font or scale makes them wider), at least
    // the right panel's width.
    const int width = std::min(std::max(kWidth, minimumSizeHint().width()), window->width());
    // The word-wrapped label makes the height depend on the width; if heightForWidth gives no
    // answer, the plain size hint is used.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // For an 800×600 window, width 340 and height 70: x = 800 − 340 − 8 = 452 and y = 600 − 19 −
    // 70 − 8 = 503.
    setGeometry(window->width() - width - kMargin,
                window->height() - kStatusBarHeight - height - kMargin, width, height);
    // Kept above sibling widgets that may have been created after it.
    raise();
}

bool UpdateNotice::eventFilter(QObject* watched, QEvent* event) {
    // Only resizes of the parent move the strip; the base call lets every event through unchanged.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        PlaceInWindow();
    return QFrame::eventFilter(watched, event);
}

} // namespace ui
