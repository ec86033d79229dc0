// Draws the side panel's pictures: specimens with invented data, clearly marked as such,
// saved as 24-bit bitmaps. Run through scripts/draw-pictures.sh, which commits nothing by
// itself: the output folder is given on the command line. Every text drawn is recorded
// with its box, and the specimen stamp is checked against them: it may cover no text and
// must stay inside its card. "--check" draws and checks without writing anything.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSaveFile>
#include <QString>
#include <QTransform>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Navy for headings, maroon for the identity strips' DC boxes, and a red with alpha 150 of 255 for
// the specimen stamp, so what lies under the stamp still shows through it.
const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);
const QColor kSpecimenRed(200, 30, 30, 150);

// Pixel sizes rather than point sizes give the same glyph size in the bitmap whatever the screen's
// resolution; the Mono variant leaves hinting at its default.
QFont Sans(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont Mono(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// What one picture drew: the boxes of its texts, the card its stamp must stay on, and the
// outline of the stamp's letters.
struct Sheet {
    // The box of every text drawn, in picture coordinates, as recorded by the Text helpers.
    std::vector<QRectF> texts;
    // The area the stamp must stay inside; pictures without a card of their own set it to the
    // whole picture.
    QRectF card;
    // Set by StampSpecimen, which each drawing function calls last.
    QPolygonF stamp;
};

// Drawing and recording go together, so any text drawn through these helpers is checked against
// the stamp.
void Text(QPainter& p, Sheet& sheet, const QPointF& baseline, const QString& text) {
    p.drawText(baseline, text);
    // boundingRect is measured from a baseline at y 0, so its top is negative; moving it to the
    // baseline point puts the box above and around the drawn text.
    sheet.texts.push_back(QFontMetricsF(p.font()).boundingRect(text).translated(baseline));
}

void TextIn(QPainter& p, Sheet& sheet, const QRectF& area, int flags, const QString& text) {
    QRectF drawn;
    // drawText reports in `drawn` the box the text actually took after alignment and wrapping, so
    // the record is that box rather than the whole area.
    p.drawText(area, flags, text, &drawn);
    sheet.texts.push_back(drawn);
}

// Right-aligned on a baseline, so a column of amounts sits on the same line as its labels.
void TextRightAligned(QPainter& p, Sheet& sheet, qreal right, qreal baseline, const QString& text) {
    // The advance, not the ink width, sets where the pen starts, so the text's advance ends at
    // `right`: a 40-pixel advance with right 266 starts at 226.
    Text(p, sheet, QPointF(right - QFontMetricsF(p.font()).horizontalAdvance(text), baseline),
         text);
}

// The stamp's word, centred on `centre` and turned by `angle` degrees.
void StampSpecimen(QPainter& p, Sheet& sheet, const QPointF& centre, int pixelSize,
                   const QString& word, qreal angle) {
    const QFont font = Sans(pixelSize, true);
    // The tight box of the word's ink, relative to its baseline origin, so its top is negative.
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(word);
    // This baseline puts the ink's centre at the origin: with ink left 1, width 100, top -14 and
    // height 14, the baseline is (-51, 7), and the ink then spans -50 to 50 across and -7 to 7
    // down.
    const QPointF baseline(-ink.width() / 2 - ink.left(), -ink.top() - ink.height() / 2);
    // save and restore keep the translation, rotation, font and pen from reaching what the caller
    // draws next.
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.setFont(font);
    p.setPen(kSpecimenRed);
    p.drawText(baseline, word);
    p.restore();
    // The same translate-then-rotate as the painter's, so the stored outline lies exactly where
    // the letters were drawn.
    const QTransform placed = QTransform().translate(centre.x(), centre.y()).rotate(angle);
    // The ink box is grown by 2 pixels on each side as a margin and then turned, giving a rotated
    // quadrilateral rather than an upright box.
    sheet.stamp = placed.map(QPolygonF(ink.translated(baseline).adjusted(-2, -2, 2, 2)));
}

// The stamp may cover no text and must stay inside its card; false with a message when it
// does either.
bool StampIsClear(const char* name, const Sheet& sheet) {
    // Every fault is reported, not just the first, so one run lists all that must move.
    bool clear = true;
    const QRectF inside = sheet.card.adjusted(3, 3, -3, -3); // clear of the rounded corners
    // Containment tests the upright bounding box of the turned stamp, which is larger than the
    // stamp itself, so a tilted stamp needs more room than its letters take.
    if (!inside.contains(sheet.stamp.boundingRect())) {
        const QRectF stamp = sheet.stamp.boundingRect();
        std::fprintf(stderr, "%s: the stamp (%.0f,%.0f to %.0f,%.0f) runs past its card\n", name,
                     stamp.left(), stamp.top(), stamp.right(), stamp.bottom());
        clear = false;
    }
    for (const QRectF& text : sheet.texts) {
        // Polygon intersection also counts one shape lying wholly inside the other, so a text box
        // covered entirely by the stamp is caught too.
        if (sheet.stamp.intersects(QPolygonF(text))) {
            std::fprintf(stderr, "%s: the stamp covers the text at %.0f,%.0f %.0fx%.0f\n", name,
                         text.x(), text.y(), text.width(), text.height());
            clear = false;
        }
    }
    return clear;
}

// A placeholder portrait: a head ellipse whose horizontal radius is 0.2 of the frame's width and
// vertical radius 15% larger, over shoulders filled as a curve closed along the frame's bottom;
// for a 70x88 frame the radii are 14 and 16.1. Nothing is recorded on the sheet, so the stamp
// check ignores it.
void DrawPersonSilhouette(QPainter& p, const QRectF& frame) {
    p.save();
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(QColor(225, 228, 232));
    p.drawRect(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 158, 170));
    const qreal cx = frame.center().x();
    const qreal headR = frame.width() * 0.2;
    p.drawEllipse(QPointF(cx, frame.top() + frame.height() * 0.36), headR, headR * 1.15);
    QPainterPath shoulders;
    shoulders.moveTo(frame.left() + 3, frame.bottom());
    shoulders.cubicTo(frame.left() + 4, frame.top() + frame.height() * 0.62, frame.right() - 4,
                      frame.top() + frame.height() * 0.62, frame.right() - 3, frame.bottom());
    p.drawPath(shoulders);
    p.restore();
}

void DrawCard(QPainter& p, const QRectF& card, const QColor& top, const QColor& bottom) {
    // The gradient runs diagonally from the card's top-left to its bottom-right; the outline is
    // not a text, so only the sheet's card, set by the caller, bounds the stamp.
    QLinearGradient gradient(card.topLeft(), card.bottomRight());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(gradient);
    p.drawRoundedRect(card, 10, 10);
}

// The value's baseline sits valueSize + 2 pixels below the label's, 13 pixels for the default size
// 11; the pen and font are left at the value's, so callers set their own before drawing anything
// else.
void DrawField(QPainter& p, Sheet& sheet, qreal x, qreal y, const QString& label,
               const QString& value, int valueSize = 11) {
    p.setPen(QColor(70, 70, 70));
    p.setFont(Sans(8));
    Text(p, sheet, QPointF(x, y), label);
    p.setPen(Qt::black);
    p.setFont(Sans(valueSize, true));
    Text(p, sheet, QPointF(x, y + valueSize + 2), value);
}

// Two number strips as if scanned, and why a single changed digit can go unnoticed. The
// stamp sits in the empty middle of the first strip, between its number and its DC box.
void DrawIdentityStrips(QPainter& p, Sheet& sheet, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), QColor(236, 233, 224));
    // The strips have no card, so the whole picture is the stamp's bound.
    sheet.card = QRectF(QPointF(0, 0), QSizeF(size));
    // Each band is 44 pixels high and 12 pixels in from both sides; everything in it is placed
    // from the band's edges, so only `y` changes between strips.
    const auto strip = [&](qreal y, const QString& number, const QString& dc) {
        const QRectF band(12, y, size.width() - 24, 44);
        p.setPen(QPen(QColor(150, 140, 120), 1));
        p.setBrush(QColor(250, 246, 232));
        p.drawRect(band);
        p.setPen(QColor(90, 80, 60));
        p.setFont(Sans(9));
        Text(p, sheet, QPointF(band.left() + 8, band.top() + 14),
             QStringLiteral("N.º de identificação"));
        p.setPen(Qt::black);
        p.setFont(Mono(20, true));
        Text(p, sheet, QPointF(band.left() + 8, band.bottom() - 7), number);
        // The box ends 22 pixels before the band's right edge and is 30 pixels wide.
        const QRectF dcBox(band.right() - 52, band.top() + 12, 30, 27);
        p.setPen(QPen(kMaroon, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(dcBox);
        // The digit is drawn with the maroon pen just set for the box.
        TextIn(p, sheet, dcBox, Qt::AlignCenter, dc);
        sheet.texts.push_back(dcBox); // the box frames its digit
    };
    // The second strip starts 56 pixels lower; both strips show the same DC digit.
    strip(14, QStringLiteral("11111111"), QStringLiteral("0"));
    strip(70, QStringLiteral("11111117"), QStringLiteral("0"));
    p.setPen(kNavy);
    p.setFont(Sans(11, true));
    // The newline gives two lines, centred and wrapped inside the 44-pixel area; the recorded box
    // is where they actually landed.
    TextIn(p, sheet, QRectF(12, 124, size.width() - 24, 44), Qt::AlignCenter | Qt::TextWordWrap,
           QStringLiteral("Um só algarismo diferente e o mesmo DC 0:\no erro não é detectado."));
    p.setPen(QColor(90, 90, 90));
    p.setFont(Sans(9));
    TextIn(p, sheet, QRectF(12, 170, size.width() - 24, 30), Qt::AlignCenter | Qt::TextWordWrap,
           QStringLiteral("Restos 0 e 1 dão ambos DC 0 (números fictícios)"));
    // At (180, 38) the stamp sits in the first band, which spans y 14 to 58, left of the DC box
    // that starts at x 236 in the 300-pixel picture.
    StampSpecimen(p, sheet, QPointF(180, 38), 15, QStringLiteral("ESPÉCIME"), -8);
}

// The stamp goes below the document number, between the chip and the expiry date.
void DrawCitizenCard(QPainter& p, Sheet& sheet, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // A 6-pixel white margin surrounds the card; the card, not the picture, bounds the stamp.
    const QRectF card(6, 6, size.width() - 12, size.height() - 12);
    sheet.card = card;
    DrawCard(p, card, QColor(214, 232, 222), QColor(238, 226, 206));
    p.setPen(kNavy);
    p.setFont(Sans(12, true));
    TextIn(p, sheet, QRectF(card.left(), card.top() + 6, card.width(), 18), Qt::AlignCenter,
           QStringLiteral("CARTÃO DE CIDADÃO"));
    // The portrait spans 12 to 82 pixels into the card; the fields start at 94, to its right.
    DrawPersonSilhouette(p, QRectF(card.left() + 12, card.top() + 32, 70, 88));
    const qreal x = card.left() + 94;
    DrawField(p, sheet, x, card.top() + 40, QStringLiteral("Apelido(s)"), QStringLiteral("MODELO"));
    DrawField(p, sheet, x, card.top() + 70, QStringLiteral("Nome(s)"),
              QStringLiteral("ANA EXEMPLO"));
    DrawField(p, sheet, x, card.top() + 100, QStringLiteral("N.º documento"),
              QStringLiteral("99990000 5 ZZ7"));
    // Shifted 112 pixels right so the expiry field sits on the chip's row, with a smaller value
    // size of 10.
    DrawField(p, sheet, x + 112, card.top() + 130, QStringLiteral("Validade"),
              QStringLiteral("01 01 2099"), 10);
    p.setPen(QPen(QColor(190, 160, 60), 1));
    p.setBrush(QColor(222, 190, 90));
    // Chip outline and brush; the two lines then cross it through its middle, at 18 pixels across
    // and 14 down.
    p.drawRoundedRect(QRectF(card.left() + 20, card.top() + 128, 36, 28), 4, 4); // the chip
    p.drawLine(QPointF(card.left() + 38, card.top() + 128),
               QPointF(card.left() + 38, card.top() + 156));
    p.drawLine(QPointF(card.left() + 20, card.top() + 142),
               QPointF(card.left() + 56, card.top() + 142));
    // Card-relative (132, 150) lies right of the chip, which ends at 56, and below the document
    // number, whose value baseline is at 113.
    StampSpecimen(p, sheet, QPointF(card.left() + 132, card.top() + 150), 18,
                  QStringLiteral("ESPÉCIME"), -10);
}

// The amounts stand on the baselines of their rows; the stamp goes under the rows.
void DrawBankStatement(QPainter& p, Sheet& sheet, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), QColor(228, 228, 228));
    // A 10-pixel grey margin at the sides and 6 at top and bottom; the paper bounds the stamp.
    const QRectF paper(10, 6, size.width() - 20, size.height() - 12);
    sheet.card = paper;
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.setBrush(Qt::white);
    p.drawRect(paper);
    p.setPen(kNavy);
    p.setFont(Sans(11, true));
    Text(p, sheet, QPointF(paper.left() + 10, paper.top() + 18), QStringLiteral("BANCO EXEMPLO"));
    p.setFont(Sans(9));
    p.setPen(Qt::black);
    Text(p, sheet, QPointF(paper.left() + 10, paper.top() + 34),
         QStringLiteral("Extracto de conta - modelo"));
    Text(p, sheet, QPointF(paper.left() + 10, paper.top() + 48),
         QStringLiteral("Titular: ANA EXEMPLO"));
    // The box itself is not recorded; its text, inset 4 pixels from the left, is.
    const QRectF ibanBox(paper.left() + 6, paper.top() + 56, paper.width() - 12, 20);
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.setBrush(QColor(255, 244, 200));
    p.drawRect(ibanBox);
    p.setPen(Qt::black);
    p.setFont(Mono(10, true));
    TextIn(p, sheet, ibanBox.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
           QStringLiteral("IBAN PT50 0099 0000 1234 5678 9015 6"));
    p.setFont(Sans(9));
    // Date, description and amount of each row; rows step 16 pixels from 96 below the paper's top,
    // so with the top at 6 their baselines are 102, 118, 134 and 150.
    const char* rows[][3] = {{"02-01", "Saldo anterior", "1 250,00"},
                             {"05-01", "Transferência", "-120,50"},
                             {"12-01", "Depósito", "300,00"},
                             {"20-01", "Pagamento de serviços", "-45,20"}};
    qreal y = paper.top() + 96;
    for (const auto& row : rows) {
        Text(p, sheet, QPointF(paper.left() + 10, y), QString::fromUtf8(row[0]));
        Text(p, sheet, QPointF(paper.left() + 52, y), QString::fromUtf8(row[1]));
        TextRightAligned(p, sheet, paper.right() - 10, y, QString::fromUtf8(row[2]));
        y += 16;
    }
    // The arrow that points the IBAN out.
    p.setPen(QPen(QColor(200, 30, 30), 2));
    // A shaft from near the "IBAN" label down to a tip at 54 below the paper's top, 2 pixels above
    // the box, then two short barbs from that tip; lines are not texts and are not checked.
    p.drawLine(QPointF(paper.right() - 40, paper.top() + 28),
               QPointF(paper.right() - 60, paper.top() + 54));
    p.drawLine(QPointF(paper.right() - 60, paper.top() + 54),
               QPointF(paper.right() - 60, paper.top() + 45));
    p.drawLine(QPointF(paper.right() - 60, paper.top() + 54),
               QPointF(paper.right() - 51, paper.top() + 51));
    p.setFont(Sans(10, true));
    // The label's baseline, 24 below the top, lies just above where the arrow starts.
    Text(p, sheet, QPointF(paper.right() - 50, paper.top() + 24), QStringLiteral("IBAN"));
    // The paper ends at 202, so the stamp's centre at 180 is 30 pixels below the last row's
    // baseline at 150.
    StampSpecimen(p, sheet, QPointF(paper.center().x(), paper.bottom() - 22), 22,
                  QStringLiteral("MODELO"), -8);
}

// The stamp goes under the name, in the card's empty lower part.
void DrawTaxCard(QPainter& p, Sheet& sheet, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // 22-pixel white bands above and below make the card shorter than the picture: 165 of 209
    // pixels.
    const QRectF card(8, 22, size.width() - 16, size.height() - 44);
    sheet.card = card;
    DrawCard(p, card, QColor(222, 230, 246), QColor(246, 246, 250));
    p.setPen(kNavy);
    p.setFont(Sans(12, true));
    TextIn(p, sheet, QRectF(card.left(), card.top() + 8, card.width(), 18), Qt::AlignCenter,
           QStringLiteral("CARTÃO DE CONTRIBUINTE"));
    DrawField(p, sheet, card.left() + 16, card.top() + 50,
              QStringLiteral("Número de identificação fiscal"), QStringLiteral("123 456 789"), 16);
    DrawField(p, sheet, card.left() + 16, card.top() + 92, QStringLiteral("Nome"),
              QStringLiteral("ANA EXEMPLO MODELO"));
    // The name's value baseline is at card-relative 105; the stamp's centre is 28 pixels above the
    // card's bottom and 40 right of its centre.
    StampSpecimen(p, sheet, QPointF(card.center().x() + 40, card.bottom() - 28), 22,
                  QStringLiteral("ESPÉCIME"), -8);
}

// The stamp goes to the right of the health number, above the code lines, inside the card.
void DrawCardBack(QPainter& p, Sheet& sheet, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const QRectF card(6, 8, size.width() - 12, size.height() - 16);
    sheet.card = card;
    DrawCard(p, card, QColor(238, 226, 206), QColor(214, 232, 222));
    p.setPen(kNavy);
    p.setFont(Sans(10, true));
    Text(p, sheet, QPointF(card.left() + 12, card.top() + 18), QStringLiteral("Verso do cartão"));
    DrawField(p, sheet, card.left() + 12, card.top() + 38,
              QStringLiteral("N.º de identificação fiscal"), QStringLiteral("123456789"));
    DrawField(p, sheet, card.left() + 12, card.top() + 72,
              QStringLiteral("N.º de segurança social"), QStringLiteral("12345678902"));
    DrawField(p, sheet, card.left() + 12, card.top() + 106,
              QStringLiteral("N.º de utente de saúde"), QStringLiteral("000000000"));
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.setBrush(Qt::NoBrush);
    // A red frame from 60 to 92 below the card's top encloses the second field, whose label
    // baseline is at 72 and value baseline at 85.
    p.drawRoundedRect(QRectF(card.left() + 6, card.top() + 60, 150, 32), 4, 4);
    p.setFont(Sans(10, true));
    // The arrow character and "NISS" sit at 164, just past the frame's right edge at 156.
    Text(p, sheet, QPointF(card.left() + 164, card.top() + 82), QStringLiteral("\u2190 NISS"));
    // A band of invented code lines, not a real machine-readable zone.
    p.setPen(QColor(60, 60, 60));
    p.setFont(Mono(10));
    Text(p, sheet, QPointF(card.left() + 12, card.bottom() - 26),
         QStringLiteral("MODELO<<<<<<<<<<<<<<<<<<<<<<<"));
    Text(p, sheet, QPointF(card.left() + 12, card.bottom() - 12),
         QStringLiteral("EXEMPLO<<ANA<<<<<<<<<<<<<<<<<"));
    // With the card 192 pixels high, the centre at 128 falls between the third field's value
    // baseline at 119 and the first code line at 166, toward the right edge.
    StampSpecimen(p, sheet, QPointF(card.right() - 72, card.top() + 128), 20,
                  QStringLiteral("ESPÉCIME"), -14);
}

// Three case files on a desk; only the top file's label shows, the others lie under it.
void DrawCaseFiles(QPainter& p, Sheet& sheet, const QSize& size) {
    QLinearGradient desk(0, 0, 0, size.height());
    desk.setColorAt(0, QColor(150, 110, 70));
    desk.setColorAt(1, QColor(110, 78, 48));
    p.fillRect(QRect(QPoint(0, 0), size), desk);
    sheet.card = QRectF(QPointF(0, 0), QSizeF(size));
    const QColor covers[] = {QColor(196, 170, 110), QColor(170, 190, 205), QColor(205, 160, 150)};
    // Drawn back to front, from i 2 down to 0, so folder 0 lands on top; each lower folder is 14
    // pixels further right, 30 lower and 6 pixels shorter per step.
    for (int i = 2; i >= 0; --i) {
        const QRectF folder(30 + i * 14, 30 + i * 30, 200, 120);
        p.setPen(QPen(QColor(60, 50, 40), 1));
        p.setBrush(covers[i]);
        p.drawRect(folder.adjusted(0, 0, 0, -i * 6));
    }
    // The label lies within folder 0, which spans 30 to 230 across and 30 to 150 down.
    const QRectF label(50, 42, 150, 30);
    p.setBrush(QColor(250, 248, 240));
    p.drawRect(label);
    p.setPen(Qt::black);
    p.setFont(Mono(10, true));
    // Only the label's text is recorded; the folders are not texts.
    TextIn(p, sheet, label, Qt::AlignCenter, QStringLiteral("NUIPC 000789/24.1"));
    // The centre at y 155 is just below folder 0's bottom at 150, on the folders beneath it.
    StampSpecimen(p, sheet, QPointF(size.width() / 2.0, 155), 26, QStringLiteral("MODELO"), -15);
}

// name is the messages' prefix and the output file's base name; size is the canvas size handed to
// draw, which fills the sheet.
struct Picture {
    const char* name;
    QSize size;
    std::function<void(QPainter&, Sheet&, const QSize&)> draw;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv); // fonts need the GUI application
    // "--check" as the only argument turns writing off; any other single argument is the output
    // folder.
    const bool checkOnly = argc == 2 && QLatin1String(argv[1]) == QLatin1String("--check");
    // No argument or more than one prints the usage and returns 2, distinct from the 1 of a failed
    // check or write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER | --check\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const Picture pictures[] = {
        {"BILHETE_IDENTIDADE", {300, 208}, DrawIdentityStrips},
        {"CARTAO_CIDADAO", {300, 190}, DrawCitizenCard},
        {"IBAN", {286, 208}, DrawBankStatement},
        {"NIF", {286, 209}, DrawTaxCard},
        {"NISS", {300, 208}, DrawCardBack},
        {"NUIPC", {286, 209}, DrawCaseFiles},
    };
    bool clear = true;
    for (const Picture& picture : pictures) {
        // A new QImage's pixels are not initialised, hence the white fill before drawing.
        QImage image(picture.size, QImage::Format_RGB32);
        image.fill(Qt::white);
        Sheet sheet;
        {
            // The painter must end before the image is converted and saved; leaving this block
            // destroys it and so ends painting.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            picture.draw(painter, sheet, picture.size);
        }
        // The check runs before `&& clear` so that every picture is checked and reported even
        // after an earlier one failed, and a past failure stays recorded.
        clear = StampIsClear(picture.name, sheet) && clear;
        // Check mode draws and checks every picture but writes none.
        if (checkOnly) {
            continue;
        }
        const QString file =
            out.filePath(QString::fromLatin1(picture.name) + QStringLiteral(".bmp"));
        QSaveFile saved(file); // a temporary file renamed into place
        if (!saved.open(QIODevice::WriteOnly) ||
            !image.convertToFormat(QImage::Format_RGB888).save(&saved, "BMP") || !saved.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    // Returns 1 when any stamp check failed, even though every file was written.
    return clear ? 0 : 1;
}
