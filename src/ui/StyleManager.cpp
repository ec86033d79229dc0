/*
 * Applies the one style, "Cyan Dusk". It is a Fusion base wrapped in a proxy that draws the
 * toolbar extension chevron itself, a palette built on Fusion's standard one, and an application
 * sheet whose tab rule carries pixel metrics. TrySetStyle applies the style and records its name
 * in g_active. CyanDuskTabMetrics reads g_active to decide whether to return a shrunk tab rule for
 * a scaled window. StyleNames lists the only name TrySetStyle accepts.
 */
#include "ui/StyleManager.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>

namespace ui {

namespace {

// Stays empty until TrySetStyle succeeds; a failed call leaves it unchanged.
QString g_active;

// Dusk teal for frames and buttons, a pale cyan face for windows; text stays dark.
QPalette CyanDuskPalette(const QPalette& base) {
    // Starts from the base palette, so roles not set here keep Fusion's values.
    QPalette p = base;
    const QColor face(0xDD, 0xEC, 0xEE);
    const QColor dark(0x1F, 0x4E, 0x5F);
    // Active and Inactive get the same colours, so a window that loses focus keeps its look.
    // Disabled changes only the faces and greys the text.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, face);
        p.setColor(group, QPalette::Button, face);
        p.setColor(group, QPalette::WindowText, QColor(0x10, 0x20, 0x28));
        p.setColor(group, QPalette::ButtonText, QColor(0x10, 0x20, 0x28));
        p.setColor(group, QPalette::Highlight, QColor(0x2F, 0x86, 0x9A));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::Dark, dark);
        p.setColor(group, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    }
    p.setColor(QPalette::Disabled, QPalette::Window, face);
    p.setColor(QPalette::Disabled, QPalette::Button, face);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x8A, 0x9C, 0xA2));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8A, 0x9C, 0xA2));
    return p;
}

// The tab rule has no padding, margin or min-width here. TabBoxRule appends those, so that a later
// sheet from CyanDuskTabMetrics can give scaled values instead.
const char* const kCyanDuskSheet = R"(
QMainWindow, QDialog { background-color: #DDECEE; }
QMenuBar { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E9F4F5, stop:1 #C9E0E4);
           border-bottom: 1px solid #9CC0C8; }
QMenuBar::item { padding: 2px 8px; background: transparent; }
QMenuBar::item:selected { background-color: #2F869A; color: white; }
QMenu { background-color: #F4FAFB; border: 1px solid #5E98A6; }
QMenu::item { padding: 3px 24px 3px 20px; }
QMenu::item:selected { background-color: #2F869A; color: white; }
QTabWidget::pane { border: 1px solid #7FAAB4; background-color: #DDECEE; top: -1px; }
QTabBar::tab { background-color: #FFFFE1; border: 1px solid #7FAAB4; border-radius: 3px; }
QTabBar::tab:selected { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                        stop:0 #5FB3C2, stop:1 #2F7F90); color: white; border-color: #24606E; }
QTabBar::tab:hover:!selected { background-color: #F2F7D8; }
QTabBar::scroller { width: 36px; }
QTabBar QToolButton { padding: 0px; border-radius: 2px; }
QGroupBox { border: 1px solid #8DB5BE; border-radius: 4px; margin-top: 9px;
            background-color: #E8F3F4; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0px 3px; }
QToolButton { border: 1px solid #4F8F9E; border-radius: 3px; padding: 2px 6px;
              background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F7FCFC, stop:1 #BFDDE3); }
QToolButton:hover { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #9FD0DA); }
QToolButton:pressed { background-color: #8CC3CF; }
QToolButton:disabled { border-color: #A9C3C9; color: #8A9CA2; background-color: #E3EEF0; }
QPushButton { border: 1px solid #4F8F9E; border-radius: 3px; padding: 3px 10px; min-height: 17px;
              background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F7FCFC, stop:1 #BFDDE3); }
QPushButton:default { border: 2px solid #2F7F90; }
QPushButton:hover { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #9FD0DA); }
QSplitter::handle { background-color: #B8D5DB; }
)";

// The menu bar asks for its overflow chevron as soon as it is made. The base style would
// load it from a picture file of unnamed format, and Qt's reader then loads every image
// plugin (with the libraries they need) to ask whether it reads that file: a cost at each
// start for a button that two menus never show. The chevron is drawn instead.
QIcon Chevron(bool vertical, const QColor& colour) {
    // A 16-pixel transparent square with two open angles, drawn at x 4 and x 9; each angle is 3.5
    // pixels wide and 8 tall.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.5));
    if (vertical) {
        // Turning 90 degrees and shifting by 16 maps a point (x, y) to (16 - y, x). The same
        // strokes then point down and stay inside the square.
        painter.rotate(90);
        painter.translate(0, -16);
    }
    for (const qreal x : {4.0, 9.0}) {
        painter.drawPolyline(QPolygonF{{x, 4.0}, {x + 3.5, 8.0}, {x, 12.0}});
    }
    painter.end();
    return QIcon(pixmap);
}

class CyanDuskStyle : public QProxyStyle {
public:
    explicit CyanDuskStyle(QStyle* base) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        // Only the two extension icons are replaced; every other icon still comes from Fusion
        // through the proxy.
        if (icon == SP_ToolBarHorizontalExtensionButton ||
            icon == SP_ToolBarVerticalExtensionButton) {
            // Drawn in the same colour as the palette's Dark role.
            return Chevron(icon == SP_ToolBarVerticalExtensionButton, QColor(0x1F, 0x4E, 0x5F));
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

// The tabs' padding, margins and least width, in pixels at the designed size.
struct TabBox {
    // The defaults are the designed values, so a default TabBox{} is the unscaled box.
    int padV = 3;
    int padH = 10;
    int marginTop = 1;
    int marginRight = 2;
    int marginBottom = 3;
    int minWidth = 36;
};

// Example: minWidth 36 at scale 0.9 gives 32.4, floored to 32. The 1e-6 keeps a product that
// should be whole, but lands a hair below it, from losing a pixel.
int Shrunk(int pixels, double scale) {
    // Truncated, so that tabs which fit the designed page control fit the scaled one.
    return static_cast<int>(std::floor(pixels * scale + 1e-6));
}

// Vertical values follow sy, and horizontal ones follow sx.
TabBox ScaledTabBox(double sx, double sy) {
    const TabBox designed;
    return {Shrunk(designed.padV, sy),         Shrunk(designed.padH, sx),
            Shrunk(designed.marginTop, sy),    Shrunk(designed.marginRight, sx),
            Shrunk(designed.marginBottom, sy), Shrunk(designed.minWidth, sx)};
}

QString TabBoxRule(const TabBox& box) {
    // The left margin is always 0; %1 to %6 take the box's values in the order of the arg calls.
    return QStringLiteral("QTabBar::tab { padding: %1px %2px; margin: %3px %4px %5px 0px; "
                          "min-width: %6px; }\n")
        .arg(box.padV)
        .arg(box.padH)
        .arg(box.marginTop)
        .arg(box.marginRight)
        .arg(box.marginBottom)
        .arg(box.minWidth);
}

bool ApplyCyanDusk(QApplication& app) {
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    // Without Fusion, nothing is changed and the call reports failure.
    if (!fusion) {
        return false;
    }
    // The palette is read before setStyle hands fusion over to the proxy, which takes ownership of
    // it.
    const QPalette standard = fusion->standardPalette();
    app.setStyle(new CyanDuskStyle(fusion));
    app.setPalette(CyanDuskPalette(standard));
    // The designed tab metrics are appended at scale 1.
    app.setStyleSheet(QString::fromLatin1(kCyanDuskSheet) + TabBoxRule(TabBox{}));
    return true;
}

} // namespace

QStringList StyleNames() {
    return {kCyanDusk};
}

QString CyanDuskTabMetrics(double sx, double sy) {
    if (g_active != kCyanDusk) {
        return {};
    }
    // Scales above 1 are capped at 1, so an enlarged window keeps the designed metrics. Example:
    // sx 0.8 and sy 1.2 give padH 8, marginRight 1 and minWidth 28, while the vertical values stay
    // as designed.
    const TabBox box = ScaledTabBox(qMin(sx, 1.0), qMin(sy, 1.0));
    const TabBox designed;
    const bool same =
        box.padV == designed.padV && box.padH == designed.padH &&
        box.marginTop == designed.marginTop && box.marginRight == designed.marginRight &&
        box.marginBottom == designed.marginBottom && box.minWidth == designed.minWidth;
    // Empty when every value equals its designed one, so callers then add no rule.
    return same ? QString() : TabBoxRule(box);
}

QString ActiveStyleName() {
    return g_active;
}

bool TrySetStyle(const QString& name, bool showErrorDialog) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Fails for any name other than kCyanDusk, for an application that is not a QApplication, or
    // when Fusion cannot be created.
    const bool applied = app && name == kCyanDusk && ApplyCyanDusk(*app);
    if (applied) {
        g_active = name;
        return true;
    }
    // The box has no parent window. After a failure, g_active and the current look stay as they
    // were.
    if (showErrorDialog) {
        QMessageBox::critical(
            nullptr, QStringLiteral("Estilo visual"),
            QStringLiteral("Não foi possível aplicar o estilo \"%1\".").arg(name));
    }
    return false;
}

} // namespace ui
