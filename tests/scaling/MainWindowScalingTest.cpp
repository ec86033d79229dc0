// The real main window and information dialog on a 1280 x 1024 monitor, run by ctest at
// several Qt scale factors and at a forced density of 144 pixels per inch (with and
// without Qt's own high-DPI scaling): both fit the usable screen on first show with
// every part inside, and the designed geometry is converted exactly once.
#include "WindowFixture.h"
#include "scaling/FormScaler.h"
#include "support/OffscreenScreen.h"
#include "ui/StyleManager.h"
#include "ui/content/PictureLabel.h"
#include "ui/content/uDlgInformation.h"
#include "ui/uDlgMainMenu.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <filesystem>

namespace {

QRect GeometryIn(const QWidget* child, const QWidget* window) {
    return QRect(child->mapTo(window, QPoint(0, 0)), child->size());
}

// The density the environment asks for, in pixels per inch (0 when none is forced).
int ForcedDpi() {
    return qEnvironmentVariableIntValue("QT_FONT_DPI");
}

// Device pixels per designed pixel, as the user's monitor has them.
double DevicePerDesignPixel(const QWidget* window) {
    return window->devicePixelRatioF() * window->logicalDpiX() / 96.0;
}

} // namespace

class MainWindowScalingTest : public QObject {
    Q_OBJECT
private slots:
    void mainWindowFitsTheUsableScreen();
    void everyPartOfEveryPageIsInside();
    void informationDialogFitsWithItsButtonVisible();
    void designGeometryIsConvertedOnce();
    void scalerIsPlacedOnTheWindow();
    // Last: it puts the program's visual style on the application for good.
    void allTabsAndTheWholePictureShowOnEveryPage();
};

void MainWindowScalingTest::mainWindowFitsTheUsableScreen() {
    uitest::WindowFixture f;
    ui::TdlgMainMenu& w = f.window();
    const QRect usable = w.screen()->availableGeometry();
    QVERIFY2(usable.contains(w.frameGeometry()),
             qPrintable(QStringLiteral("window %1,%2 %3x%4 on %5x%6")
                            .arg(w.frameGeometry().x())
                            .arg(w.frameGeometry().y())
                            .arg(w.frameGeometry().width())
                            .arg(w.frameGeometry().height())
                            .arg(usable.width())
                            .arg(usable.height())));
    // Still fixed, as designed, but at a size that the screen can hold.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.size(), w.maximumSize());
    for (const char* name : {"pnlAllRight", "reNotes", "StatusBar", "PageControl", "reTS1"}) {
        const QWidget* part = f.find<QWidget>(name);
        QVERIFY2(w.rect().contains(GeometryIn(part, &w)), name);
        QVERIFY2(part->height() > 0 && part->width() > 0, name);
    }
    QCOMPARE(GeometryIn(w.statusBar(), &w).bottom(), w.rect().bottom());
}

void MainWindowScalingTest::everyPartOfEveryPageIsInside() {
    uitest::WindowFixture f;
    for (int page = 0; page < 6; ++page) {
        f.showPage(page);
        QWidget* sheet = f.find<QTabWidget>("PageControl")->currentWidget();
        const auto* formula =
            sheet->findChild<QTextBrowser*>(QStringLiteral("reTS%1").arg(page + 1));
        QVERIFY(formula);
        QVERIFY2(sheet->rect().contains(GeometryIn(formula, sheet)),
                 qPrintable(formula->objectName()));
        QVERIFY2(formula->height() >= 40, qPrintable(formula->objectName()));
        for (const QGroupBox* box : sheet->findChildren<QGroupBox*>()) {
            QVERIFY(sheet->rect().contains(GeometryIn(box, sheet)));
            for (const QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                QVERIFY2(box->rect().contains(child->geometry()), qPrintable(child->objectName()));
            }
        }
    }
    // The command buttons are still wide enough for their captions.
    const auto* button = f.find<QToolButton>("sbCheckCC");
    QVERIFY(button->width() >=
            button->iconSize().width() + button->fontMetrics().horizontalAdvance(button->text()));
}

void MainWindowScalingTest::informationDialogFitsWithItsButtonVisible() {
    QTemporaryDir folder;
    TdlgInformation dialog(std::filesystem::path(folder.path().toStdString()) / "controlo.dat");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect usable = dialog.screen()->availableGeometry();
    QVERIFY2(usable.contains(dialog.frameGeometry()),
             qPrintable(QStringLiteral("dialog %1x%2 on %3x%4")
                            .arg(dialog.frameGeometry().width())
                            .arg(dialog.frameGeometry().height())
                            .arg(usable.width())
                            .arg(usable.height())));
    for (const QWidget* part :
         std::initializer_list<const QWidget*>{dialog.reInfo, dialog.cbVisible, dialog.sbClose}) {
        QVERIFY2(dialog.rect().contains(part->geometry()), qPrintable(part->objectName()));
    }
    QVERIFY(dialog.sbClose->width() >=
            dialog.sbClose->fontMetrics().horizontalAdvance(dialog.sbClose->text()));
    QVERIFY(dialog.cbVisible->geometry().bottom() < dialog.height());
}

// Qt's device pixel ratio and the scaler's logical density together make a designed
// pixel as large as the monitor's density asks; neither converts what the other did.
void MainWindowScalingTest::designGeometryIsConvertedOnce() {
    if (ForcedDpi() == 0) {
        QSKIP("needs a forced density (QT_FONT_DPI)");
    }
    uitest::WindowFixture f;
    ui::TdlgMainMenu& w = f.window();
    const double perDesignPixel = DevicePerDesignPixel(&w);
    QCOMPARE(perDesignPixel, ForcedDpi() / 96.0);
    // 668 designed pixels wide on any density: 1002 device pixels at 144.
    QVERIFY(std::abs(w.width() * w.devicePixelRatioF() - 668 * perDesignPixel) <= 1.0);
    const QRect button = f.find<QToolButton>("sbCalcBI")->geometry();
    QVERIFY(std::abs(button.width() * w.devicePixelRatioF() - 96 * perDesignPixel) <= 1.0);
    QVERIFY(std::abs(button.height() * w.devicePixelRatioF() - 25 * perDesignPixel) <= 1.0);
    QVERIFY(std::abs(button.x() * w.devicePixelRatioF() - 22 * perDesignPixel) <= 1.0);
    // Tahoma 8 pt is 11 pixels high at 96.
    const int fontPixels = QFontInfo(f.find<QWidget>("meNumberCalcBI")->font()).pixelSize();
    QVERIFY(std::abs(fontPixels * w.devicePixelRatioF() - 11 * perDesignPixel) <= 1.0);
}

void MainWindowScalingTest::scalerIsPlacedOnTheWindow() {
    uitest::WindowFixture f;
    auto* scaler = f.find<scaling::TFormScaler>("FormScaler");
    QVERIFY(scaler);
    QCOMPARE(scaler->DesignFrmW, 668);
    QCOMPARE(scaler->DesignFrmH, 621);
    QCOMPARE(scaling::TFormScaler::ScalerOf(&f.window()), scaler);
    QVERIFY(scaler->IsResized());
    QVERIFY(scaler->FindCtrl(QStringLiteral("meNumberCalcBI")));
    QVERIFY(!scaler->FindCtrl(QStringLiteral("MainMenu"))); // the menu bar is not scaled
}

// In the program's style, whose tab metrics are pixels: every tab in view without scroll
// buttons, and the side picture whole inside the window after each page change (each
// loads its picture again).
void MainWindowScalingTest::allTabsAndTheWholePictureShowOnEveryPage() {
    QVERIFY(ui::TrySetStyle(ui::kCyanDusk, false));
    uitest::WindowFixture f;
    ui::TdlgMainMenu& w = f.window();
    QTabBar* tabs = f.find<QTabWidget>("PageControl")->tabBar();
    const auto* picture = f.find<content::PictureLabel>("imgRight");
    QVERIFY(picture);
    for (int page : {1, 2, 3, 4, 5, 0}) {
        f.showPage(page);
        const QString where = QStringLiteral("page %1").arg(page);
        for (int i = 0; i < tabs->count(); ++i) {
            QVERIFY2(tabs->rect().contains(tabs->tabRect(i)),
                     qPrintable(where + QStringLiteral(", tab ") + tabs->tabText(i)));
        }
        for (const QToolButton* scroll : tabs->findChildren<QToolButton*>()) {
            QVERIFY2(!scroll->isVisible(), qPrintable(where + QStringLiteral(", scroll button")));
        }
        QVERIFY2(!picture->pixmap().isNull(), qPrintable(where));
        QVERIFY2(w.rect().contains(GeometryIn(picture, &w)),
                 qPrintable(QStringLiteral("%1: picture %2 wide at x %3 in a window %4 wide")
                                .arg(where)
                                .arg(picture->width())
                                .arg(GeometryIn(picture, &w).x())
                                .arg(w.width())));
        const QRect drawn = picture->PictureRect();
        QVERIFY2(picture->contentsRect().contains(drawn), qPrintable(where));
        // Whole and in proportion: only ever scaled down, both sides alike.
        const QSize own = picture->pixmap().deviceIndependentSize().toSize();
        QVERIFY2(drawn.width() <= own.width() && drawn.height() <= own.height(), qPrintable(where));
        QVERIFY2(std::abs(drawn.width() * own.height() - drawn.height() * own.width()) <=
                     own.width() + own.height(),
                 qPrintable(where));
    }
}

int main(int argc, char* argv[]) {
    scalingtest::OffscreenScreen monitor(1280, 1024);
    QApplication application(argc, argv);
    MainWindowScalingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowScalingTest.moc"
