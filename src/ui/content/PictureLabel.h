// The side panel's picture: a label that shows its picture whole. Where the label is
// smaller than the picture (a window shrunk to fit a small screen), the picture is drawn
// scaled down to fit, keeping its proportions, instead of being cut at the edges.
#pragma once

#include <QLabel>

namespace content {

class PictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit PictureLabel(QWidget* parent = nullptr);

    // The rectangle the picture is drawn into, centred in the label.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace content
