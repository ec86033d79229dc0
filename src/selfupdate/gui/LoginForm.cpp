/*
 * Builds a fixed-size login dialog by absolute geometry: a painted banner across the top, a
 * user-name field and a masked password field with mnemonic labels, and OK and Cancel buttons
 * wired to accept and reject. Each time the dialog is shown it centres itself on the primary
 * screen.
 */
#include "selfupdate/gui/LoginForm.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace selfupdate {

namespace {

// The banner: a plain gradient with the program's name, 320 x 60.
QPixmap BannerPicture() {
    QPixmap picture(320, 60);
    // The pixmap starts uninitialised, but the fillRect below covers its whole rectangle before
    // any text is drawn.
    QPainter painter(&picture);
    // The gradient runs left to right across the full 320-pixel width.
    QLinearGradient gradient(0, 0, 320, 0);
    gradient.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    gradient.setColorAt(1, QColor(0x4f, 0xa3, 0xc7));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    // The name is inset 16 pixels from the left and centred in the 60-pixel height.
    painter.drawText(picture.rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Tessalune"));
    return picture;
}

} // namespace

TLoginForm::TLoginForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("LoginForm"));
    // The window cannot be resized, so the absolute geometries below always fit it.
    setFixedSize(320, 189);
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The label matches the pixmap's 320 by 60 size exactly, and the fields begin below it at y
    // 80.
    Image1->setGeometry(0, 0, 320, 60);
    Image1->setPixmap(BannerPicture());

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(104, 80, 193, 21);
    Label1 = new QLabel(QStringLiteral("&User name: "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 80, 86, 21);
    // The buddy makes the label's & mnemonic move the focus to the user-name field.
    Label1->setBuddy(Edit1);

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(104, 112, 193, 21);
    Edit2->setEchoMode(QLineEdit::Password);
    Label2 = new QLabel(QStringLiteral("&Password:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 112, 86, 21);
    Label2->setBuddy(Edit2);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(144, 152, 75, 25);
    // As the default button, OK is pressed by Enter in either field.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(224, 152, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject); // Escape rejects as well
}

void TLoginForm::showEvent(QShowEvent* event) {
    // The dialog is centred in the primary screen's available area, which excludes task bars.
    // Without a primary screen it keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

} // namespace selfupdate
