#include "selfupdate/gui/ProgressForm.h"

#include "selfupdate/core/StatusMessages.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace selfupdate {

TProgressForm::TProgressForm(QWidget* parent, double scale)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(StatusTemplate(StatusId::DownloadingCaption));
    resize(static_cast<int>(300 * scale), static_cast<int>(110 * scale));
    Label = new QLabel(this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->move(10, 10);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(10, 40, width() - 20, ProgressBar->sizeHint().height());
}

void TProgressForm::ShowProgress(const QString& label, const QString& caption, long position,
                                 long size) {
    // Called for every block: only what changed is touched, so a fast download is not slowed
    // down by relayouts of identical texts.
    const long divisor = size > INT_MAX ? 1024 : 1; // the bar counts in int
    const int maximum = static_cast<int>(std::max(0L, size) / divisor);
    const bool newRange = ProgressBar->maximum() != maximum || ProgressBar->minimum() != 0;
    if (newRange)
        ProgressBar->setRange(0, maximum);
    // The bar repaints at once when its value changes; nobody sees more than a hundred
    // positions a second, so in between only the first and the last are drawn.
    const bool last = position >= size;
    if (newRange || last || !barClock_.isValid() || barClock_.nsecsElapsed() >= kBarIntervalNs) {
        ProgressBar->setValue(
            static_cast<int>(std::clamp(position, 0L, std::max(0L, size)) / divisor));
        barClock_.start();
    }
    if (Label->text() != label) {
        Label->setText(label);
        Label->adjustSize();
    }
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

void TProgressForm::resizeEvent(QResizeEvent* event) {
    ProgressBar->setGeometry(10, 40, width() - 20, ProgressBar->height()); // anchored left/right
    QDialog::resizeEvent(event);
}

void TProgressForm::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

} // namespace selfupdate
