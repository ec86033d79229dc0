/*
 * Builds a fixed-size, undecorated dialog with an endless busy bar above a word-wrapped status
 * label, then centres it on the primary screen. All positions come from the layout constants
 * below, so changing one of them moves the controls that depend on it.
 */
#include "selfupdate/gui/WaitWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace selfupdate {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 170;
constexpr int kMargin = 10;
constexpr int kAnimationHeight = 24;
constexpr int kGap = 8;

} // namespace

TWaitWindow::TWaitWindow(const QString& caption, const QString& message, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("WaitWindow"));
    setWindowTitle(caption);
    setFixedSize(kWidth, kHeight);
    Animation = new QProgressBar(this);
    Animation->setObjectName(QStringLiteral("Animation"));
    // A 0..0 range makes Qt show a busy animation instead of a percentage.
    Animation->setRange(0, 0);
    Animation->setTextVisible(false);
    Animation->setGeometry(kMargin, kMargin, kWidth - 2 * kMargin, kAnimationHeight);
    StatusLabel = new QLabel(message, this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    StatusLabel->move(kMargin, kMargin + kAnimationHeight + kGap);
    // The label fills the rest of the window. It starts at y = 10 + 24 + 8 = 42, and its height is
    // 170 - 42 - 10 = 118, with a width of 320 - 20 = 300.
    StatusLabel->resize(kWidth - 2 * kMargin, kHeight - StatusLabel->y() - kMargin);
    StatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Subtracting rect().center() puts the middle of the window, not its top-left corner, at the
    // middle of the usable screen area. With no primary screen, the window stays where Qt places
    // it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace selfupdate
