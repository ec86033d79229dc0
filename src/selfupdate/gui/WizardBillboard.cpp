/*
 * Paints the wizard's side picture into a pixmap in three layers: a vertical sky gradient that
 * covers every pixel, a yellow arc with an arrowhead, and then three fanned sheets. Later layers
 * paint over earlier ones, so the sheets overlap the lower part of the arrow.
 */
#include "selfupdate/gui/WizardBillboard.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace selfupdate {

namespace {

constexpr int kWidth = 116;
constexpr int kHeight = 201;

void DrawSky(QPainter& painter) {
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(18, 92, 122));
    sky.setColorAt(0.6, QColor(58, 160, 170));
    sky.setColorAt(1.0, QColor(214, 238, 232));
    // The gradient runs from top to bottom. It is fully dark at y = 0, mid teal at 60 % of the
    // height (about y = 120), and pale at the bottom edge.
    painter.fillRect(0, 0, kWidth, kHeight, sky);
}

// Three sheets fanned out, the front one with lines of digits.
void DrawSheets(QPainter& painter) {
    const QColor edge(40, 60, 70);
    // Counting down draws the back sheet first. i = 2 is turned +12°, i = 1 stays at 0° and i = 0
    // is turned -12° and drawn last, on top. Each sheet turns about (58, 150).
    for (int i = 2; i >= 0; --i) {
        painter.save();
        painter.translate(58, 150);
        painter.rotate(-12.0 + 12.0 * i);
        painter.setPen(QPen(edge, 1));
        // Each sheet further back is slightly less white: the blue channel drops by 12 per step,
        // from 255 to 231.
        painter.setBrush(QColor(255, 255, 255 - 12 * i));
        painter.drawRect(-20, -26, 40, 52);
        if (i == 0) {
            painter.setPen(QPen(QColor(18, 92, 122), 2));
            // Lines sit at y = -16, -6, 4 and 14 in the sheet's frame. Every second line ends at x
            // = 7 instead of 13, so the lengths alternate.
            for (int line = 0; line < 4; ++line)
                painter.drawLine(-13, -16 + 10 * line, 13 - 6 * (line % 2), -16 + 10 * line);
        }
        painter.restore();
    }
}

// A circular arrow: the program renewing itself.
void DrawArrow(QPainter& painter) {
    const QRectF ring(28, 28, 60, 60);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 214, 90), 8, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree. The arc starts at 100° and sweeps 290°, leaving
    // a 70° gap near the top of the ring.
    painter.drawArc(ring, 100 * 16, 290 * 16);
    QPainterPath head;
    // The triangle's middle point has y = 28, which is the ring's top edge, so the head sits on
    // the arc's end.
    head.moveTo(56, 16);
    head.lineTo(72, 28);
    head.lineTo(56, 40);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 214, 90));
    painter.drawPath(head);
}

} // namespace

// The pixmap's initial contents do not matter, because DrawSky fills the whole area first.
QPixmap DrawWizardBillboard() {
    QPixmap picture(kWidth, kHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawSky(painter);
    DrawArrow(painter);
    DrawSheets(painter);
    painter.end();
    return picture;
}

} // namespace selfupdate
