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

    // Bar from 0 to size at position; the label and caption texts.
    void ShowProgress(const QString& label, const QString& caption, long position, long size);

    QLabel* Label;
    QProgressBar* ProgressBar;

protected:
    static constexpr qint64 kBarIntervalNs = 10'000'000;
    QElapsedTimer barClock_;

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace selfupdate
