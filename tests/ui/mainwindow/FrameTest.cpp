// The main window's frame: names, captions, sizes, commands, menus, hints, glyphs and the
// visual style.
#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/MaskEdit.h"
#include "ui/StyleManager.h"

#include <QEnterEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>

using uitest::ModalCatcher;
using uitest::WindowFixture;

// Qt Test runs each private slot below as a separate test. Each test builds its own WindowFixture,
// so windows are not shared between tests. What ui::TrySetStyle changes on the application does
// carry over, and two tests here set it.
class FrameTest : public QObject {
    Q_OBJECT
private slots:
    void windowIsFixedAndNamed();
    void everyElementCarriesItsName_data();
    void everyElementCarriesItsName();
    void pagesInOrderWithTheirGroupCaptions();
    void actionsHaveTheirCaptionsAndHints_data();
    void actionsHaveTheirCaptionsAndHints();
    void menusHoldTheirItemsInOrder();
    void commandButtonsAreDesignedAlike();
    void formulaPanesAreReadOnlyCream();
    void statusBarShowsTheLongHintUnderThePointer();
    void cyanDuskAppliesAndUnknownStyleReportsError();
    void fechar1ClosesTheWindow();
    void overflowingTabsShowScrollArrows();
};

void FrameTest::windowIsFixedAndNamed() {
    WindowFixture f;
    ui::TdlgMainMenu& w = f.window();
    QCOMPARE(w.objectName(), QStringLiteral("dlgMainMenu"));
    QCOMPARE(w.windowTitle(),
             QStringLiteral("Tessalune - Cálculo e verificação de dígitos de controlo"));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // The height check adds the central widget to the status bar, so the menu bar's height plays
    // no part in the 621.
    QCOMPARE(w.width(), 668);
    QCOMPARE(w.centralWidget()->height() + w.statusBar()->height(), 621);
    QVERIFY(!w.windowIcon().isNull());
    QCOMPARE(w.font().pointSize(), 8);
    QCOMPARE(w.statusBar()->height(), 19);
    QCOMPARE(f.find<QTabWidget>("PageControl")->currentIndex(), 0);
    // A lower bound rather than an exact width, so the right-hand panel may be wider than 292 but
    // never narrower.
    QVERIFY(f.find<QWidget>("pnlAllRight")->width() >= 292);
    QCOMPARE(f.find<QWidget>("pnlTop")->height(), 10);
}

// Rows come first from the fixed table, then seven generated rows for each page from 1 to 6 (42 in
// all). Each page gives four QWidget rows, two QGroupBox rows and one QTextBrowser row. For page 3
// these are TabSheet3, pnlTS3_1, pnlTS3_2, pnlTS3_3, gbTS3_1, gbTS3_2 and reTS3.
void FrameTest::everyElementCarriesItsName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    // Each entry pairs an object name with the class it must inherit. MaskEdit is written with its
    // namespace because QObject::inherits compares against the meta-object class name, which
    // includes it.
    const char* const named[][2] = {
        {"pnlTop", "QWidget"},
        {"PageControl", "QTabWidget"},
        {"SplitterLeft", "QSplitter"},
        {"pnlAllRight", "QWidget"},
        {"imgRight", "QLabel"},
        {"SplitterTop", "QSplitter"},
        {"pnlRightTop", "QWidget"},
        {"reNotes", "QTextBrowser"},
        {"StatusBar", "QStatusBar"},
        {"MainMenu", "QMenuBar"},
        {"lblNumberCalcBI", "QLabel"},
        {"meNumberCalcBI", "ui::MaskEdit"},
        {"lblDCBI", "QLabel"},
        {"lblTodoBI", "QLabel"},
        {"lblBITotal", "QLabel"},
        {"meNumberCheckBI", "ui::MaskEdit"},
        {"lblTS1TracoBI", "QLabel"},
        {"meDCCheckBI", "ui::MaskEdit"},
        {"lblCCTotal", "QLabel"},
        {"meNumberCheckCC", "ui::MaskEdit"},
        {"meLetrasCheckCC", "ui::MaskEdit"},
        {"lblNoteCC", "QLabel"},
        {"lblTS3_2PT", "QLabel"},
        {"meNumberCheckIBAN1", "ui::MaskEdit"},
        {"lblIBANTotal", "QLabel"},
        {"edtNumberCheckIBAN2", "QLineEdit"},
        {"lblNumberCalcNIF", "QLabel"},
        {"meNumberCalcNIF", "ui::MaskEdit"},
        {"lblDCNIF", "QLabel"},
        {"lblTodoNIF", "QLabel"},
        {"lblNIFTotal", "QLabel"},
        {"meNumberCheckNIF", "ui::MaskEdit"},
        {"lblNumberCalcNISS", "QLabel"},
        {"meNumberCalcNISS", "ui::MaskEdit"},
        {"lblDCNISS", "QLabel"},
        {"lblTodoNISS", "QLabel"},
        {"Label6", "QLabel"},
        {"meNumberCheckNISS", "ui::MaskEdit"},
        {"lblTS5TracoNISS", "QLabel"},
        {"meDCCheckNISS", "ui::MaskEdit"},
        {"lblNumberCalcNUIPC", "QLabel"},
        {"lblYearCalc", "QLabel"},
        {"meNumberCalcNUIPC", "ui::MaskEdit"},
        {"lblSepCalc", "QLabel"},
        {"meYearCalcNUIPC", "ui::MaskEdit"},
        {"lblNoteNUIPC", "QLabel"},
        {"lblDCNUIPC", "QLabel"},
        {"lblTodoNUIPC", "QLabel"},
        {"lblNUIPCTotal", "QLabel"},
        {"meNumberCheckNUIPC", "ui::MaskEdit"},
        {"lblSepCheck", "QLabel"},
        {"meYearCheckNUIPC", "ui::MaskEdit"},
        {"lblDotCheck", "QLabel"},
        {"meDCCheckNUIPC", "ui::MaskEdit"},
    };
    for (const auto& entry : named) {
        // The object name doubles as the row tag, so a failing row names the element that failed.
        QTest::newRow(entry[0]) << QString::fromLatin1(entry[0]) << QString::fromLatin1(entry[1]);
    }
    for (int page = 1; page <= 6; ++page) {
        for (const char* pattern : {"TabSheet%1", "pnlTS%1_1", "pnlTS%1_2", "pnlTS%1_3"}) {
            const QString name = QString::fromLatin1(pattern).arg(page);
            QTest::newRow(name.toLatin1().constData()) << name << "QWidget";
        }
        for (const char* pattern : {"gbTS%1_1", "gbTS%1_2"}) {
            const QString name = QString::fromLatin1(pattern).arg(page);
            QTest::newRow(name.toLatin1().constData()) << name << "QGroupBox";
        }
        const QString pane = QStringLiteral("reTS%1").arg(page);
        QTest::newRow(pane.toLatin1().constData()) << pane << "QTextBrowser";
    }
}

// The window is searched recursively by object name. A missing element fails with its name as the
// message; one of the wrong class fails with its actual class name.
void FrameTest::everyElementCarriesItsName() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    WindowFixture f;
    QObject* element = f.window().findChild<QObject*>(name);
    QVERIFY2(element, qPrintable(name));
    QVERIFY2(element->inherits(type.toLatin1().constData()), element->metaObject()->className());
}

// Walks the six tabs in order, checking each caption and page name. Each page's two group boxes
// must have the expected title, a height of 157 and a 9-point font.
void FrameTest::pagesInOrderWithTheirGroupCaptions() {
    WindowFixture f;
    auto* tabs = f.find<QTabWidget>("PageControl");
    const QStringList captions{"BI", "CC", "IBAN", "NIF", "NISS", "NUIPC"};
    const char* const groups[][2] = {
        {"Calcular o dígito de controlo (DC) de um BI:", "Verificar se um BI com o DC é válido:"},
        {"Exemplos de números de Cartão de Cidadão válidos:",
         "Verificar se um CC com os 2 DC é válido:"},
        {"Exemplos de números IBAN válidos:", "Verificar se um número IBAN é válido:"},
        {"Calcular o dígito de controlo (DC) de um NIF:", "Verificar se um NIF com o DC é válido:"},
        {"Calcular o dígito de controlo (DC) de um NISS:",
         "Verificar se um NISS com o DC é válido:"},
        {"Calcular o dígito de controlo (DC) de um NUIPC:", "Verificar se um NUIPC é válido:"},
    };
    QCOMPARE(tabs->count(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(tabs->tabText(i), captions[i]);
        QCOMPARE(tabs->widget(i)->objectName(), QStringLiteral("TabSheet%1").arg(i + 1));
        for (int g = 0; g < 2; ++g) {
            // For example, i = 2 and g = 1 look up gbTS3_2, whose title must equal groups[2][1],
            // the IBAN check caption.
            auto* box =
                f.find<QGroupBox>(QStringLiteral("gbTS%1_%2").arg(i + 1).arg(g + 1).toLatin1());
            // The titles carry accented letters, so they are decoded as UTF-8.
            QCOMPARE(box->title(), QString::fromUtf8(groups[i][g]));
            QCOMPARE(box->height(), 157);
            QCOMPARE(box->font().pointSize(), 9);
        }
    }
    // The CC and IBAN pages show example numbers in their upper boxes.
    QStringList examples;
    // The labels are collected in the box's child order, so the expected list fixes both the
    // example numbers and their order.
    for (QLabel* label : f.find<QGroupBox>("gbTS2_1")->findChildren<QLabel*>()) {
        examples << label->text();
    }
    QCOMPARE(examples,
             (QStringList{"99990000 5ZZ7", "04521224 4ZZ7", "13326289 8ZZ3", "12945666 7ZW2"}));
}

// An empty button column marks a menu-only action. Such rows also have an empty status hint, while
// page commands name the tool button that shows them.
void FrameTest::actionsHaveTheirCaptionsAndHints_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("statusHint");
    QTest::addColumn<QString>("button");
    const char* const actions[][4] = {
        {"ActionCalcBI", "Calcular", "calcular DC de BI", "sbCalcBI"},
        {"ActionCheckBI", "Verificar", "verificar DC de Bilhete de Identidade", "sbCheckBI"},
        {"ActionCheckCC", "Verificar", "verificar os DC do Cartão de Cidadão", "sbCheckCC"},
        {"ActionCheckIBAN", "Verificar", "verificar os DC de IBAN", "sbCheckIBAN"},
        {"ActionCalcNIF", "Calcular", "calcular DC de NIF", "sbCalcNIF"},
        {"ActionCheckNIF", "Verificar", "verificar DC de NIF", "sbCheckNIF"},
        {"ActionCalcNISS", "Calcular", "calcular DC de NISS", "sbCalcNISS"},
        {"ActionCheckNISS", "Verificar", "verificar DC de NISS", "sbCheckNISS"},
        {"ActionCalcNUIPC", "Calcular", "calcular DC de NUIPC", "sbCalcNUIPC"},
        {"ActionCheckNUIPC", "Verificar", "verificar DC de NUIPC", "sbCheckNUIPC"},
        {"ActionInfo", "Informação...", "", ""},
        {"ActionUpdates", "Actualização...", "", ""},
        {"ActionAcerca", "Acerca...", "", ""},
        {"ActionExit", "Fechar", "", ""},
    };
    for (const auto& a : actions) {
        // The captions include accented text such as "Informação...", hence UTF-8 decoding.
        QTest::newRow(a[0]) << QString::fromUtf8(a[0]) << QString::fromUtf8(a[1])
                            << QString::fromUtf8(a[2]) << QString::fromUtf8(a[3]);
    }
}

// Page commands, identified by a non-empty button column, must be their button's default action
// and start disabled; menu-only actions start enabled. Only ActionExit carries a shortcut
// (Alt+F4), and every other action must have none.
void FrameTest::actionsHaveTheirCaptionsAndHints() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, statusHint);
    QFETCH(QString, button);
    WindowFixture f;
    QAction* action = f.action(name.toLatin1().constData());
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->statusTip(), statusHint);
    const bool pageCommand = !button.isEmpty();
    QCOMPARE(action->isEnabled(), !pageCommand); // page commands start disabled
    QCOMPARE(action->shortcut(), name == QLatin1String("ActionExit")
                                     ? QKeySequence(Qt::ALT | Qt::Key_F4)
                                     : QKeySequence());
    if (pageCommand) {
        auto* sb = f.find<QToolButton>(button.toLatin1().constData());
        QCOMPARE(sb->defaultAction(), action);
        // The button shows the caption with its mnemonic (Alt+C, Alt+V).
        QCOMPARE(sb->text(), QLatin1Char('&') + caption);
    }
}

// The menu bar must hold exactly two menus, found through each top-level action's menu(). Items
// are joined as objectName=text, so one list comparison checks names, captions with their
// mnemonics, and order together.
void FrameTest::menusHoldTheirItemsInOrder() {
    WindowFixture f;
    QMenuBar* bar = f.find<QMenuBar>("MainMenu");
    const QList<QAction*> top = bar->actions();
    QCOMPARE(top.size(), 2);
    QCOMPARE(top[0]->text(), QStringLiteral("&Ficheiro"));
    QCOMPARE(top[0]->menu()->objectName(), QStringLiteral("File1"));
    QCOMPARE(top[1]->text(), QStringLiteral("A&juda"));
    QCOMPARE(top[1]->menu()->objectName(), QStringLiteral("Ajuda1"));
    QStringList file;
    for (QAction* item : top[0]->menu()->actions()) {
        file << item->objectName() + "=" + item->text();
    }
    QCOMPARE(file, (QStringList{QStringLiteral("ActionCheckList=&Verificar lista..."),
                                QStringLiteral("fechar1=&Fechar")}));
    // Indexing items 0 and 1 is only valid because the comparison above has already proved the
    // File menu has exactly two items.
    QCOMPARE(top[0]->menu()->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    QCOMPARE(top[0]->menu()->actions()[1]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    QStringList help;
    for (QAction* item : top[1]->menu()->actions()) {
        help << item->objectName() + "=" + item->text();
    }
    QCOMPARE(help, (QStringList{QStringLiteral("Info1=&Informação..."),
                                QStringLiteral("updates=Ac&tualização..."),
                                QStringLiteral("About1=&Acerca...")}));
}

void FrameTest::commandButtonsAreDesignedAlike() {
    WindowFixture f;
    // The pattern matches names starting with sbCalc or sbCheck, which must give exactly the ten
    // page-command buttons.
    const QList<QToolButton*> buttons = f.window().findChildren<QToolButton*>(
        QRegularExpression(QStringLiteral("^sb(Calc|Check)")));
    QCOMPARE(buttons.size(), 10);
    for (QToolButton* sb : buttons) {
        // Every button sits at the same place inside its own page, 22,104 and 96 x 25, takes no
        // keyboard focus and shows a pointing-hand cursor.
        QCOMPARE(sb->geometry(), QRect(22, 104, 96, 25));
        QCOMPARE(sb->focusPolicy(), Qt::NoFocus);
        QCOMPARE(sb->cursor().shape(), Qt::PointingHandCursor);
        // Enabled and disabled glyphs are different 16 x 16 images.
        const QIcon icon = sb->defaultAction()->icon();
        const QImage enabled = icon.pixmap(16, 16, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
        QCOMPARE(enabled.size(), QSize(16, 16));
        QVERIFY(enabled != disabled);
    }
}

// Each of reTS1 to reTS6 must be read-only, follow no links when clicked, and have the background
// colour 255,255,249.
void FrameTest::formulaPanesAreReadOnlyCream() {
    WindowFixture f;
    for (int page = 1; page <= 6; ++page) {
        auto* pane = f.find<QTextBrowser>(QStringLiteral("reTS%1").arg(page).toLatin1());
        QVERIFY(pane->isReadOnly());
        QVERIFY(!pane->openLinks());
        QVERIFY(!pane->openExternalLinks());
        QCOMPARE(pane->palette().color(QPalette::Base), QColor(255, 255, 249));
        // Every formula pane is a tab stop except the NISS one.
        QCOMPARE(bool(pane->focusPolicy() & Qt::TabFocus), page != 5);
    }
    auto* notes = f.find<QTextBrowser>("reNotes");
    QVERIFY(notes->isReadOnly());
    QVERIFY(!(notes->focusPolicy() & Qt::TabFocus));
}

void FrameTest::statusBarShowsTheLongHintUnderThePointer() {
    WindowFixture f;
    auto* panel = f.find<QLabel>("StatusBarPanel0");
    auto* attribution = f.find<QLabel>("StatusBarPanel1");
    QVERIFY(!attribution->text().isEmpty());
    // Panel 0 holds the hover hint at a width of 250, and panel 1 holds a fixed attribution text.
    QCOMPARE(panel->width(), 250);
    // Panel 1 sits right after panel 0, not at the far end of the bar, and shows its
    // whole text.
    const int gap = attribution->x() - panel->geometry().right() - 1;
    QVERIFY2(gap >= 0 && gap <= 8, qPrintable(QString::number(gap)));
    QVERIFY(attribution->width() >= 50);
    QVERIFY(attribution->width() >=
            attribution->fontMetrics().horizontalAdvance(attribution->text()));
    // Panel 1 must end more than 100 pixels before the bar's right edge.
    QVERIFY(attribution->geometry().right() < f.window().statusBar()->width() - 100);
    auto* sb = f.find<QToolButton>("sbCalcBI");
    const QPointF inside(10, 10);
    // A synthetic enter event goes straight to the button, with no real mouse movement. The panel
    // must then show ActionCalcBI's status tip from the action table, and the Leave event must
    // empty it again.
    QEnterEvent enter(inside, inside, sb->mapToGlobal(inside));
    QApplication::sendEvent(sb, &enter);
    QCOMPARE(panel->text(), QStringLiteral("calcular DC de BI"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(sb, &leave);
    QCOMPARE(panel->text(), QString());
    // No tooltip: every short part is empty.
    QHelpEvent tip(QEvent::ToolTip, QPoint(10, 10), sb->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(sb, &tip);
    QVERIFY(!QToolTip::isVisible());
}

void FrameTest::cyanDuskAppliesAndUnknownStyleReportsError() {
    ModalCatcher catcher;
    // The second argument decides whether a failure is reported in a message box. Success returns
    // true and shows no box.
    QVERIFY(ui::TrySetStyle(QStringLiteral("Cyan Dusk"), true));
    QCOMPARE(ui::ActiveStyleName(), QStringLiteral("Cyan Dusk"));
    QVERIFY(catcher.boxes().empty());
    {
        // The braces end the fixture before the failing calls, so no main window exists while they
        // run.
        WindowFixture f;
        // Input fields and rich-text panes keep their own colours.
        QCOMPARE(f.field("meNumberCalcBI")->palette().color(QPalette::Base),
                 QApplication::style()->standardPalette().color(QPalette::Base));
        QVERIFY(f.window().palette().color(QPalette::Window) !=
                QApplication::style()->standardPalette().color(QPalette::Window));
    }
    const QString sheet = qApp->styleSheet();
    QVERIFY(!ui::TrySetStyle(QStringLiteral("Nowhere"), true));
    // The error box is only counted after pending events are processed, so events must be run
    // before the check.
    uitest::RunUntilIdle();
    QCOMPARE(catcher.boxes().size(), size_t(1));
    QVERIFY(catcher.boxes().front().text.contains(QStringLiteral("Nowhere")));
    QCOMPARE(qApp->styleSheet(), sheet); // the look stays as it was
    // With the second argument false, the failure returns false but the count stays at one, so no
    // box is shown.
    QVERIFY(!ui::TrySetStyle(QStringLiteral("Nowhere"), false));
    QCOMPARE(catcher.boxes().size(), size_t(1));
}

void FrameTest::fechar1ClosesTheWindow() {
    WindowFixture f;
    QAction* fechar = f.find<QAction>("fechar1");
    // The action is triggered from code rather than through the menu. Pending events are then run
    // before visibility is checked.
    fechar->trigger();
    uitest::RunUntilIdle();
    QVERIFY(!f.window().isVisible());
}

// With the splitter dragged left the tabs overflow; their scroll buttons must draw arrows,
// which take many dark pixels, not the dot left when the button's padding eats the arrow.
void FrameTest::overflowingTabsShowScrollArrows() {
    // The style is set before the fixture is built, so the window is created under Cyan Dusk. The
    // setting stays in effect for the rest of the process.
    QVERIFY(ui::TrySetStyle(QStringLiteral("Cyan Dusk"), true));
    WindowFixture f;
    auto* splitter = f.find<QSplitter>("SplitterLeft");
    const QList<int> sizes = splitter->sizes();
    // The left pane shrinks to 200 pixels while the total is kept. For example, sizes {300, 500}
    // become {200, 600}. QList::value returns 0 for a missing entry.
    splitter->setSizes({200, sizes.value(0) + sizes.value(1) - 200});
    uitest::RunUntilIdle();
    QTabBar* bar = f.find<QTabWidget>("PageControl")->tabBar();
    int buttons = 0;
    // The tab bar's child tool buttons are its scroll buttons. Only visible ones are checked, and
    // exactly two must be visible.
    for (QToolButton* scroll : bar->findChildren<QToolButton*>()) {
        if (!scroll->isVisible()) {
            continue;
        }
        ++buttons;
        const QImage image = scroll->grab().toImage();
        // The arrow is what stands out from the button's face, the commonest colour.
        QHash<QRgb, int> counts;
        // A 2-pixel border on every side is skipped, so the button's own frame is not counted.
        for (int y = 2; y < image.height() - 2; ++y) {
            for (int x = 2; x < image.width() - 2; ++x) {
                ++counts[image.pixel(x, y)];
            }
        }
        // Starting from key 0, which counts as zero if black is absent, the most frequent colour
        // wins. Ties keep the colour found first.
        QRgb face = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > counts.value(face)) {
                face = it.key();
            }
        }
        int dark = 0;
        for (int y = 2; y < image.height() - 2; ++y) {
            for (int x = 2; x < image.width() - 2; ++x) {
                // A pixel counts as dark when its gray level is more than 40 below the face's. For
                // a face of gray 200, pixels below 160 count.
                dark += qGray(image.pixel(x, y)) < qGray(face) - 40 ? 1 : 0;
            }
        }
        QVERIFY2(dark >= 8, qPrintable(QStringLiteral("%1 dark pixels").arg(dark)));
        QVERIFY(scroll->width() >= 14);
    }
    QCOMPARE(buttons, 2);
}

QTEST_MAIN(FrameTest)
#include "FrameTest.moc"
