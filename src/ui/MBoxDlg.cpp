/*
 * Shows a modal message box built anew on each call: a standard icon for the dialog type, the
 * message as selectable plain text, and a centred row of Sim, Não and OK buttons chosen by a bit
 * mask. Execute builds the dialog through build, fixes its size to at least 240 by 120 pixels,
 * centres it on the primary screen, plays the chosen sound when asked, and runs it; each button
 * ends the dialog with its own flag as the result.
 */
#include "ui/MBoxDlg.h"

#include "ui/Fonts.h"
#include "ui/WaveList.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int kClientHeight = 120;
constexpr int kButtonWidth = 75;
// The icon sits this far in from the left edge; the text keeps at least as much room on
// its right, plus the gap that separates it from the icon.
constexpr int kEdgeMargin = 20;
constexpr int kIconGap = 16;

// Information and custom both map to the information icon, though build shows no icon at all for
// custom.
QStyle::StandardPixmap IconFor(DialogType type) {
    switch (type) {
    case DialogType::warning:
        return QStyle::SP_MessageBoxWarning;
    case DialogType::error:
        return QStyle::SP_MessageBoxCritical;
    case DialogType::confirmation:
        return QStyle::SP_MessageBoxQuestion;
    case DialogType::information:
    case DialogType::custom:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

QPushButton* AddButton(QHBoxLayout* row, QDialog& box, const QString& title, int result) {
    auto* button = new QPushButton(title, &box);
    button->setFixedWidth(kButtonWidth);
    button->setFont(UiFont());
    // The box owns its buttons, so the captured reference stays valid for every click it can
    // receive.
    QObject::connect(button, &QPushButton::clicked, &box, [&box, result] { box.done(result); });
    row->addWidget(button);
    return button;
}

} // namespace

MBoxDlg::MBoxDlg(WaveList* sounds, QObject* parent) : QObject(parent), sounds_(sounds) {}

// A negative index is ignored and the previous one kept.
void MBoxDlg::setWaveIndex(int index) {
    if (index >= 0) {
        waveIndex_ = index;
    }
}

QString MBoxDlg::TypeName(DialogType type) {
    switch (type) {
    case DialogType::warning:
        return QStringLiteral("warning");
    case DialogType::error:
        return QStringLiteral("error");
    case DialogType::information:
        return QStringLiteral("information");
    case DialogType::confirmation:
        return QStringLiteral("confirmation");
    case DialogType::custom:
        break;
    }
    return QStringLiteral("custom");
}

void MBoxDlg::build(QDialog& box, const QString& text) const {
    box.setFont(UiFont());
    // The type's name is stored as the dialogType property of the dialog.
    box.setProperty("dialogType", TypeName(dialogType_));
    auto* outer = new QVBoxLayout(&box);
    outer->setContentsMargins(kEdgeMargin, 16, kEdgeMargin, 12);
    auto* body = new QHBoxLayout;
    body->setSpacing(kIconGap);
    if (dialogType_ != DialogType::custom) {
        auto* icon = new QLabel(&box);
        icon->setObjectName(QStringLiteral("imgIcon"));
        icon->setPixmap(box.style()->standardIcon(IconFor(dialogType_)).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        body->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* message = new QLabel(&box);
    message->setObjectName(QStringLiteral("lblMessage"));
    message->setTextFormat(Qt::PlainText);
    // The program's texts break lines with a single carriage return.
    message->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    message->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // A result can be copied into a letter; the "OK" button keeps the focus.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(message, 1);
    body->addSpacing(kIconGap);
    outer->addLayout(body, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* last = nullptr;
    // Buttons are always added in the order Sim, Não, OK whatever bits are set; mbYes with mbNo
    // gives Sim then Não.
    if (buttons_ & mbYes) {
        last = AddButton(row, box, QStringLiteral("Sim"), mbYes);
    }
    if (buttons_ & mbNo) {
        last = AddButton(row, box, QStringLiteral("Não"), mbNo);
    }
    QPushButton* ok = nullptr;
    if (buttons_ & mbOK) {
        ok = AddButton(row, box, QStringLiteral("OK"), mbOK);
    }
    row->addStretch();
    outer->addLayout(row);
    // OK is preferred as default and focus; without it the last added button takes them, so Sim
    // with Não focuses Não.
    QPushButton* preferred = ok ? ok : last;
    if (preferred) {
        preferred->setDefault(true);
        preferred->setFocus();
    }
}

void MBoxDlg::Execute(const QString& caption, const QString& text) {
    QDialog box;
    box.setObjectName(QStringLiteral("MBoxDlg"));
    box.setWindowTitle(caption);
    box.setModal(true);
    build(box, text);
    box.adjustSize();
    // The fixed size stops resizing; a short message still gets at least 240 by kClientHeight
    // pixels.
    box.setFixedSize(qMax(box.sizeHint().width(), 240),
                     qMax(kClientHeight, box.sizeHint().height()));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Moving by the difference of the two centres lays the dialog's centre on the screen's
        // available centre; without a primary screen the window system places it.
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
    // The sound plays only when enabled, a list was given and the index is below the list's count.
    if (playSound_ && sounds_ && waveIndex_ < sounds_->count()) {
        sounds_->Play(waveIndex_);
    }
    // Runs its own event loop until a button calls done or the box is closed.
    box.exec();
}

} // namespace ui
