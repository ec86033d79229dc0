/*
 * Builds the about dialog by hand at fixed pixel positions. The constructor lays out a sunken
 * panel of labels, a read-only notes pane and an OK button, then fills the notes once from the
 * WARNING rich-text resource. The version line is set again on every show, because showEvent calls
 * FormShow before the base handler runs. The web-site link never opens by itself: its click goes
 * to the injected opener, or to the default opener when none was given. ExecAboutBox owns the
 * dialog through a unique_ptr, centres it on the main window and runs it modally.
 */
#include "ui/content/uDlgAbout.h"

#include "ui/content/ContentResources.h"
#include "ui/content/VersionLine.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Every child geometry below is an absolute pixel position inside this fixed client area. For
// example, the notes pane at x 8 with width 313 ends 8 pixels before the 329-wide edge, and the OK
// button at y 326 with height 25 ends at 351 of 360.
constexpr QSize kClientSize{329, 360};
const QColor kNavy(0, 0, 128);

// Builds a font by family name. Qt substitutes another family when this one is missing, which is
// why FitComments measures the text instead of trusting the designed size.
QFont Tahoma(int pointSize, bool bold = false) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

// The application's icon when it has one; otherwise a drawn stand-in of the same size.
QPixmap ProgramIconPixmap() {
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(32, 32);
    QPixmap pixmap(32, 32);
    // The pixmap is filled with transparency first, so the corners outside the rounded 30x30
    // rectangle at offset 1 stay see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 128, 128));
    painter.setPen(QPen(kNavy, 1));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("dc"));
    return pixmap;
}

// Creates an unmanaged child label at an absolute position. Nothing here sets its size, so each
// caller sizes it with adjustSize, a fixed size or a minimum width.
QLabel* PlacedLabel(QWidget* parent, const char* name, const QString& text, QPoint at) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(at);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent, content::UrlOpener openWebSite)
    : QDialog(parent), openWebSite_(std::move(openWebSite)) {
    BuildLayout();
    FormCreate();
}

void TAboutBox::BuildLayout() {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Acerca do programa"));
    // A fixed size pins both the minimum and the maximum size, so the dialog cannot be resized and
    // the absolute geometries stay valid.
    setFixedSize(kClientSize);
    setSizeGripEnabled(false);
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPointSize(8);
    setFont(dialogFont);

    BuildPanel();

    reNote = new QTextBrowser(this);
    reNote->setObjectName(QStringLiteral("reNote"));
    reNote->setGeometry(8, 157, 313, 160);
    reNote->setReadOnly(true);
    // Links in the notes are neither followed inside the browser nor opened externally.
    reNote->setOpenLinks(false);
    reNote->setOpenExternalLinks(false);
    // The Base role takes the Button colour, so the notes pane looks like part of the dialog face
    // rather than an editable field.
    QPalette buttonFace = reNote->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    reNote->setPalette(buttonFace);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(246, 326, 75, 25);
    OKButton->setDefault(true);
    OKButton->setCursor(Qt::PointingHandCursor);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::BuildPanel() {
    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setGeometry(8, 8, 313, 143);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel->setLineWidth(1);
    Panel->setMidLineWidth(1);

    // The fixed 32x32 size matches both the pixmap requested from the window icon and the drawn
    // fallback.
    ProgramIcon = PlacedLabel(Panel, "ProgramIcon", QString(), {35, 21});
    ProgramIcon->setFixedSize(32, 32);
    ProgramIcon->setPixmap(ProgramIconPixmap());

    ProductName = PlacedLabel(Panel, "ProductName", QStringLiteral("Tessalune"), {116, 16});
    ProductName->setFont(Tahoma(11, true));
    ProductName->adjustSize();

    Version = PlacedLabel(Panel, "Version", QStringLiteral("Versão"), {124, 34});
    Version->setFont(Tahoma(7));
    // No adjustSize is called here or after FormShow's setText, so this minimum width is what
    // gives the version line its room.
    Version->setMinimumWidth(180);

    Attribution =
        PlacedLabel(Panel, "Attribution", QStringLiteral("© 2026 Equipa Tessalune"), {54, 64});
    Attribution->setStyleSheet(QStringLiteral("color: black;"));
    Attribution->adjustSize();

    const QUrl site = content::ProgramWebSite();
    // The address is HTML-escaped before it goes into both the href and the visible text, so
    // characters such as & or < cannot break the markup.
    slWebSite = PlacedLabel(Panel, "slWebSite",
                            QStringLiteral("<a href=\"%1\" style=\"color:#0000ff;\">%1</a>")
                                .arg(site.toString().toHtmlEscaped()),
                            {108, 81});
    slWebSite->setTextFormat(Qt::RichText);
    // With automatic opening off, linkActivated is the only path for a click. The lambda ignores
    // the activated string and uses the captured QUrl.
    slWebSite->setOpenExternalLinks(false);
    slWebSite->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    slWebSite->setCursor(Qt::PointingHandCursor);
    slWebSite->adjustSize();
    connect(slWebSite, &QLabel::linkActivated, this, [this, site](const QString&) {
        if (openWebSite_)
            openWebSite_(site);
        else
            content::DefaultUrlOpener()(site);
    });

    Comments = PlacedLabel(Panel, "Comments",
                           QStringLiteral("Programa para cálculo e verificação de dígitos de "
                                          "controlo de cartões e outros números emitidos em "
                                          "Território Português. "),
                           {7, 105});
    Comments->setWordWrap(true);
    Comments->setStyleSheet(QStringLiteral("color: #000080;"));
    FitComments();
}

// The designed 290 x 26 holds the description in the designed font; a wider stand-in font
// gets a smaller size and the room down to the panel's edge rather than being cut off.
void TAboutBox::FitComments() {
    constexpr int kWidth = 290;
    constexpr int kDesignedHeight = 26;
    // room is the height from the label's top to the panel's inner bottom edge. For example, with
    // a frame width of 1 it is 143 - 105 - 1 = 37 pixels.
    const int room = Panel->height() - Comments->y() - Panel->frameWidth();
    QFont font = Comments->font();
    Comments->setFixedWidth(kWidth);
    // Shrinks the font one point at a time while the text, wrapped at 290 pixels, is taller than
    // room. It stops at 6 points even if the text still does not fit.
    while (Comments->heightForWidth(kWidth) > room && font.pointSize() > 6) {
        font.setPointSize(font.pointSize() - 1);
        Comments->setFont(font);
    }
    // The wrapped height is kept between the designed 26 and room. A short text therefore keeps
    // the designed box, and a text still too tall at 6 points is limited to the panel's edge.
    Comments->setFixedHeight(std::clamp(Comments->heightForWidth(kWidth), kDesignedHeight, room));
}

void TAboutBox::FormCreate() {
    // Runs once, from the constructor; the notes are not reloaded on later shows.
    content::LoadRichTextResource(reNote, QStringLiteral("WARNING"));
}

void TAboutBox::FormShow() {
    Version->setText(content::VersionLine(version::OwnVersion()));
}

void TAboutBox::showEvent(QShowEvent* event) {
    // FormShow runs before the base showEvent, so the label already holds the version when the
    // dialog first paints.
    FormShow();
    QDialog::showEvent(event);
}

void ExecAboutBox(QWidget* mainWindow) {
    // No parent is passed. The unique_ptr destroys the dialog when this function leaves, whether
    // exec returns or throws.
    const auto dialog = std::make_unique<TAboutBox>();
    if (mainWindow != nullptr) {
        QRect placed = dialog->rect();
        // The dialog's own rectangle is moved so that its centre lies on the main window's
        // geometry centre, and the result becomes the dialog's geometry.
        placed.moveCenter(mainWindow->geometry().center());
        dialog->setGeometry(placed);
    }
    dialog->exec();
}
