/*
 * Shows a fixed-layout progress dialog whose label and bar are placed at sizes scaled by scale.
 * ShowProgress sets the bar, the label and the title on each update. The bar follows the dialog's
 * width on resize, and the dialog is centred on the primary screen when shown.
 */
#include "ProgressForm.h"

#include "StatusMessages.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace webupdate {

// Only the title hint is added to CustomizeWindowHint, so the title bar has no close, minimise or
// maximise buttons.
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
    // The bar counts in int: large files are shown in KiB so the range still fits.
    const long divisor = size > INT_MAX ? 1024 : 1;
    // With size 3,000,000,000 the range becomes 2,929,687 KiB and position 1,500,000,000 shows as
    // 1,464,843. A negative size gives an empty range, and position is clamped into it.
    ProgressBar->setRange(0, static_cast<int>(std::max(0L, size) / divisor));
    ProgressBar->setValue(static_cast<int>(std::clamp(position, 0L, std::max(0L, size)) / divisor));
    Label->setText(label);
    Label->adjustSize();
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

} // namespace webupdate
