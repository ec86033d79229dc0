/*
 * Centres the label's picture and, when it is larger than the label's contents area in either
 * direction, paints it scaled down with its proportions kept; otherwise the stock label painting
 * shows it.
 */
#include "ui/content/PictureLabel.h"

#include <QPainter>
#include <QStyle>

namespace content {

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
}

QRect PictureLabel::PictureRect() const {
    const QPixmap shown = pixmap();
    const QRect room = contentsRect();
    QSize size = shown.deviceIndependentSize().toSize();
    if (size.width() > room.width() || size.height() > room.height()) {
        // A 300x208 picture in a 286x208 room becomes 286x198, and centring then leaves 5 pixels
        // above it.
        size.scale(room.size(), Qt::KeepAspectRatio);
    }
    return QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size, room);
}

void PictureLabel::paintEvent(QPaintEvent* event) {
    const QPixmap shown = pixmap();
    const QRect target = PictureRect();
    if (shown.isNull() || target.size() == shown.deviceIndependentSize().toSize()) {
        QLabel::paintEvent(event); // whole at its own size
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, shown);
}

} // namespace content
