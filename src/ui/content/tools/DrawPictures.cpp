// Draws the side panel's pictures: specimens with invented data, clearly marked as such,
// saved as 24-bit bitmaps. Run through scripts/draw-pictures.sh, which commits nothing by
// itself: the output folder is given on the command line.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);
const QColor kSpecimenRed(200, 30, 30, 150);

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

void StampSpecimen(QPainter& p, const QRectF& area, const QString& word, qreal angle = -20) {
    p.save();
    p.translate(area.center());
    p.rotate(angle);
    p.setFont(Sans(26, true));
    p.setPen(QPen(kSpecimenRed, 2));
    const QRectF box(-area.width() / 2, -18, area.width(), 36);
    p.drawText(box, Qt::AlignCenter, word);
    p.restore();
}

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
    QLinearGradient gradient(card.topLeft(), card.bottomRight());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(gradient);
    p.drawRoundedRect(card, 10, 10);
}

void DrawField(QPainter& p, qreal x, qreal y, const QString& label, const QString& value,
               int valueSize = 11) {
    p.setPen(QColor(70, 70, 70));
    p.setFont(Sans(8));
    p.drawText(QPointF(x, y), label);
    p.setPen(Qt::black);
    p.setFont(Sans(valueSize, true));
    p.drawText(QPointF(x, y + valueSize + 2), value);
}

// Two number strips as if scanned, and why a single changed digit can go unnoticed.
void DrawIdentityStrips(QPainter& p, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), QColor(236, 233, 224));
    const auto strip = [&](qreal y, const QString& number, const QString& dc) {
        const QRectF band(12, y, size.width() - 24, 44);
        p.setPen(QPen(QColor(150, 140, 120), 1));
        p.setBrush(QColor(250, 246, 232));
        p.drawRect(band);
        p.setPen(QColor(90, 80, 60));
        p.setFont(Sans(9));
        p.drawText(QPointF(band.left() + 8, band.top() + 14),
                   QStringLiteral("N.º de identificação"));
        p.setPen(Qt::black);
        p.setFont(Mono(20, true));
        p.drawText(QPointF(band.left() + 8, band.bottom() - 7), number);
        const QRectF dcBox(band.right() - 52, band.top() + 12, 30, 27);
        p.setPen(QPen(kMaroon, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(dcBox);
        p.drawText(dcBox, Qt::AlignCenter, dc);
    };
    strip(14, QStringLiteral("11111111"), QStringLiteral("0"));
    strip(70, QStringLiteral("11111117"), QStringLiteral("0"));
    p.setPen(kNavy);
    p.setFont(Sans(11, true));
    p.drawText(
        QRectF(12, 124, size.width() - 24, 44), Qt::AlignCenter | Qt::TextWordWrap,
        QStringLiteral("Um só algarismo diferente e o mesmo DC 0:\no erro não é detectado."));
    p.setPen(QColor(90, 90, 90));
    p.setFont(Sans(9));
    p.drawText(QRectF(12, 170, size.width() - 24, 30), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("Restos 0 e 1 dão ambos DC 0 (números fictícios)"));
    StampSpecimen(p, QRectF(0, 0, size.width(), 120), QStringLiteral("ESPÉCIME"), -8);
}

void DrawCitizenCard(QPainter& p, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const QRectF card(6, 6, size.width() - 12, size.height() - 12);
    DrawCard(p, card, QColor(214, 232, 222), QColor(238, 226, 206));
    p.setPen(kNavy);
    p.setFont(Sans(12, true));
    p.drawText(QRectF(card.left(), card.top() + 6, card.width(), 18), Qt::AlignCenter,
               QStringLiteral("CARTÃO DE CIDADÃO"));
    DrawPersonSilhouette(p, QRectF(card.left() + 12, card.top() + 32, 70, 88));
    const qreal x = card.left() + 94;
    DrawField(p, x, card.top() + 40, QStringLiteral("Apelido(s)"), QStringLiteral("MODELO"));
    DrawField(p, x, card.top() + 70, QStringLiteral("Nome(s)"), QStringLiteral("ANA EXEMPLO"));
    DrawField(p, x, card.top() + 100, QStringLiteral("N.º documento"),
              QStringLiteral("99990000 5 ZZ7"));
    DrawField(p, x + 112, card.top() + 130, QStringLiteral("Validade"),
              QStringLiteral("01 01 2099"), 10);
    p.setPen(QPen(QColor(190, 160, 60), 1));
    p.setBrush(QColor(222, 190, 90));
    p.drawRoundedRect(QRectF(card.left() + 20, card.top() + 128, 36, 28), 4, 4); // the chip
    p.drawLine(QPointF(card.left() + 38, card.top() + 128),
               QPointF(card.left() + 38, card.top() + 156));
    p.drawLine(QPointF(card.left() + 20, card.top() + 142),
               QPointF(card.left() + 56, card.top() + 142));
    StampSpecimen(p, card, QStringLiteral("ESPÉCIME"));
}

void DrawBankStatement(QPainter& p, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), QColor(228, 228, 228));
    const QRectF sheet(10, 6, size.width() - 20, size.height() - 12);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setPen(kNavy);
    p.setFont(Sans(11, true));
    p.drawText(QPointF(sheet.left() + 10, sheet.top() + 18), QStringLiteral("BANCO EXEMPLO"));
    p.setFont(Sans(9));
    p.setPen(Qt::black);
    p.drawText(QPointF(sheet.left() + 10, sheet.top() + 34),
               QStringLiteral("Extracto de conta - modelo"));
    p.drawText(QPointF(sheet.left() + 10, sheet.top() + 48),
               QStringLiteral("Titular: ANA EXEMPLO"));
    const QRectF ibanBox(sheet.left() + 6, sheet.top() + 56, sheet.width() - 12, 20);
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.setBrush(QColor(255, 244, 200));
    p.drawRect(ibanBox);
    p.setPen(Qt::black);
    p.setFont(Mono(10, true));
    p.drawText(ibanBox.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("IBAN PT50 0099 0000 1234 5678 9015 6"));
    p.setFont(Sans(9));
    const char* rows[][3] = {{"02-01", "Saldo anterior", "1 250,00"},
                             {"05-01", "Transferência", "-120,50"},
                             {"12-01", "Depósito", "300,00"},
                             {"20-01", "Pagamento de serviços", "-45,20"}};
    qreal y = sheet.top() + 96;
    for (const auto& row : rows) {
        p.drawText(QPointF(sheet.left() + 10, y), QString::fromUtf8(row[0]));
        p.drawText(QPointF(sheet.left() + 52, y), QString::fromUtf8(row[1]));
        p.drawText(QRectF(sheet.right() - 80, y - 11, 70, 14), Qt::AlignRight,
                   QString::fromUtf8(row[2]));
        y += 16;
    }
    // The arrow that points the IBAN out.
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.drawLine(QPointF(sheet.right() - 40, sheet.top() + 28),
               QPointF(sheet.right() - 60, sheet.top() + 54));
    p.drawLine(QPointF(sheet.right() - 60, sheet.top() + 54),
               QPointF(sheet.right() - 60, sheet.top() + 45));
    p.drawLine(QPointF(sheet.right() - 60, sheet.top() + 54),
               QPointF(sheet.right() - 51, sheet.top() + 51));
    p.setFont(Sans(10, true));
    p.drawText(QPointF(sheet.right() - 50, sheet.top() + 24), QStringLiteral("IBAN"));
    StampSpecimen(p, QRectF(sheet.left(), sheet.top() + 110, sheet.width(), 80),
                  QStringLiteral("MODELO"), -12);
}

void DrawTaxCard(QPainter& p, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const QRectF card(8, 22, size.width() - 16, size.height() - 44);
    DrawCard(p, card, QColor(222, 230, 246), QColor(246, 246, 250));
    p.setPen(kNavy);
    p.setFont(Sans(12, true));
    p.drawText(QRectF(card.left(), card.top() + 8, card.width(), 18), Qt::AlignCenter,
               QStringLiteral("CARTÃO DE CONTRIBUINTE"));
    DrawField(p, card.left() + 16, card.top() + 50,
              QStringLiteral("Número de identificação fiscal"), QStringLiteral("123 456 789"), 16);
    DrawField(p, card.left() + 16, card.top() + 92, QStringLiteral("Nome"),
              QStringLiteral("ANA EXEMPLO MODELO"));
    StampSpecimen(p, card, QStringLiteral("ESPÉCIME"), -14);
}

void DrawCardBack(QPainter& p, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const QRectF card(6, 8, size.width() - 12, size.height() - 16);
    DrawCard(p, card, QColor(238, 226, 206), QColor(214, 232, 222));
    p.setPen(kNavy);
    p.setFont(Sans(10, true));
    p.drawText(QPointF(card.left() + 12, card.top() + 18), QStringLiteral("Verso do cartão"));
    DrawField(p, card.left() + 12, card.top() + 38, QStringLiteral("N.º de identificação fiscal"),
              QStringLiteral("123456789"));
    DrawField(p, card.left() + 12, card.top() + 72, QStringLiteral("N.º de segurança social"),
              QStringLiteral("12345678902"));
    DrawField(p, card.left() + 12, card.top() + 106, QStringLiteral("N.º de utente de saúde"),
              QStringLiteral("000000000"));
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(card.left() + 6, card.top() + 60, 150, 32), 4, 4);
    p.setFont(Sans(10, true));
    p.drawText(QPointF(card.left() + 164, card.top() + 82), QStringLiteral("\u2190 NISS"));
    // A band of invented code lines, not a real machine-readable zone.
    p.setPen(QColor(60, 60, 60));
    p.setFont(Mono(10));
    p.drawText(QPointF(card.left() + 12, card.bottom() - 26),
               QStringLiteral("MODELO<<<<<<<<<<<<<<<<<<<<<<<"));
    p.drawText(QPointF(card.left() + 12, card.bottom() - 12),
               QStringLiteral("EXEMPLO<<ANA<<<<<<<<<<<<<<<<<"));
    StampSpecimen(p, QRectF(card.left() + 150, card.top() + 100, 140, 70),
                  QStringLiteral("ESPÉCIME"), -18);
}

void DrawCaseFiles(QPainter& p, const QSize& size) {
    QLinearGradient desk(0, 0, 0, size.height());
    desk.setColorAt(0, QColor(150, 110, 70));
    desk.setColorAt(1, QColor(110, 78, 48));
    p.fillRect(QRect(QPoint(0, 0), size), desk);
    const QColor covers[] = {QColor(196, 170, 110), QColor(170, 190, 205), QColor(205, 160, 150)};
    for (int i = 2; i >= 0; --i) {
        const QRectF folder(30 + i * 14, 30 + i * 30, 200, 120);
        p.setPen(QPen(QColor(60, 50, 40), 1));
        p.setBrush(covers[i]);
        p.drawRect(folder.adjusted(0, 0, 0, -i * 6));
        p.setBrush(QColor(250, 248, 240));
        const QRectF label(folder.left() + 20, folder.top() + 12, 150, 30);
        p.drawRect(label);
        p.setPen(Qt::black);
        p.setFont(Mono(10, true));
        const QString numbers[] = {QStringLiteral("NUIPC 000789/24.1"),
                                   QStringLiteral("NUIPC 123456/23.2"),
                                   QStringLiteral("NUIPC 000001/00.9")};
        p.drawText(label, Qt::AlignCenter, numbers[i]);
    }
    StampSpecimen(p, QRectF(0, 110, size.width(), 90), QStringLiteral("MODELO"), -15);
}

struct Picture {
    const char* name;
    QSize size;
    std::function<void(QPainter&, const QSize&)> draw;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv); // fonts need the GUI application
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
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
    for (const Picture& picture : pictures) {
        QImage image(picture.size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            picture.draw(painter, picture.size);
        }
        const QString file =
            out.filePath(QString::fromLatin1(picture.name) + QStringLiteral(".bmp"));
        if (!image.convertToFormat(QImage::Format_RGB888).save(file, "BMP")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
