#include "selfupdate/gui/ProgressForm.h"

#include "selfupdate/core/StatusMessages.h"

#include <QFileInfo>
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

void TProgressForm::ShowProgress(const QString& fileName, long position, long size) {
    // Called for every block, thousands of times a second on a fast link; nobody sees more than
    // about 30 pictures a second, so in between only the first, a new file or range, and the
    // last position are drawn.
    const long divisor = size > INT_MAX ? 1024 : 1; // the bar counts in int
    const int maximum = static_cast<int>(std::max(0L, size) / divisor);
    const bool newRange = ProgressBar->maximum() != maximum || ProgressBar->minimum() != 0;
    const bool last = position >= size;
    const bool newFile = fileName != shownFile_;
    if (!newRange && !last && !newFile && repaintClock_.isValid() &&
        repaintClock_.nsecsElapsed() < kRepaintIntervalNs)
        return;
    repaintClock_.start();
    if (newRange)
        ProgressBar->setRange(0, maximum);
    ProgressBar->setValue(static_cast<int>(std::clamp(position, 0L, std::max(0L, size)) / divisor));
    if (newFile) {
        shownFile_ = fileName;
        Label->setText(StatusMessage(StatusId::Downloading, QFileInfo(fileName).fileName()));
        Label->adjustSize();
    }
    const QString caption = StatusTemplate(StatusId::DownloadingCaption);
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
