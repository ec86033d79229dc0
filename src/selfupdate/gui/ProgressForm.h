// The small window that shows the progress of the file being downloaded.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace selfupdate {

class TProgressForm : public QDialog {
    Q_OBJECT

public:
    // scale is the main window's display scale factor (1.0 at 96 dots per inch).
    explicit TProgressForm(QWidget* parent = nullptr, double scale = 1.0);

    // Bar from 0 to size at position, the label "Downloading : <name>" and the caption
    // "Downloading..."; redrawn at most about 30 times a second.
    void ShowProgress(const QString& fileName, long position, long size);

    QLabel* Label;
    QProgressBar* ProgressBar;

protected:
    static constexpr qint64 kRepaintIntervalNs = 33'000'000;
    QElapsedTimer repaintClock_;
    QString shownFile_;

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace selfupdate
