// The main window's way into the list checker: Ficheiro › Verificar lista... opens one window,
// and a double-clicked value opens in its page with its parts in the check fields.
#include "WindowFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The window comes from the program's module, so the test knows it by name, not by class.
QList<QWidget*> ListWindows(QWidget& mainWindow) {
    // The list window is a child of the main window with a fixed object name, so it can be found
    // without its class.
    return mainWindow.findChildren<QWidget*>(QStringLiteral("frmListCheck"));
}

} // namespace

class ListEntryTest : public QObject {
    Q_OBJECT

private slots:
    void menuOpensOneListWindow() {
        uitest::WindowFixture f;
        f.window().show();
        QAction* item = f.find<QAction>("ActionCheckList");
        QVERIFY(item != nullptr);
        item->trigger();
        // A second trigger must bring back the same window instead of opening another.
        item->trigger();
        const auto windows = ListWindows(f.window());
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->isVisible());
    }

    void doubleClickedValueOpensInItsPage() {
        uitest::WindowFixture f;
        f.window().show();
        f.find<QAction>("ActionCheckList")->trigger();
        const auto windows = ListWindows(f.window());
        QCOMPARE(windows.size(), 1);
        QWidget* lists = windows.first();
        const struct {
            const char* type;
            const char* value;
            const char* tab;
            std::vector<std::pair<const char*, const char*>> fields;
        } cases[] = {
            {"nif", "123.456.789", "NIF", {{"meNumberCheckNIF", "123456789"}}},
            {"cc",
             "99990000 5zz7",
             "CC",
             {{"meNumberCheckCC", "99990000"}, {"meLetrasCheckCC", "5ZZ7"}}},
            {"iban",
             "ES91 2100 0418 4502 0005 1332",
             "IBAN",
             {{"meNumberCheckIBAN1", "ES91"}, {"edtNumberCheckIBAN2", "21000418450200051332"}}},
            {"nuipc",
             "123456/23.2",
             "NUIPC",
             {{"meNumberCheckNUIPC", "123456"},
              {"meYearCheckNUIPC", "23"},
              {"meDCCheckNUIPC", "2"}}},
        };
        auto* pages = f.find<QTabWidget>("PageControl");
        for (const auto& c : cases) {
            // Invokes the list window's signal by name, as a double-click would, and fails if no
            // such signal exists.
            QVERIFY(QMetaObject::invokeMethod(lists, "OpenNumberRequested", Qt::DirectConnection,
                                              Q_ARG(QString, QString::fromLatin1(c.type)),
                                              Q_ARG(QString, QString::fromUtf8(c.value))));
            // The current tab must be the page named for the type.
            QCOMPARE(pages->tabText(pages->currentIndex()), QString::fromLatin1(c.tab));
            for (const auto& [name, text] : c.fields)
                QCOMPARE(f.find<QLineEdit>(name)->text().trimmed(), QString::fromLatin1(text));
        }
    }
};

QTEST_MAIN(ListEntryTest)
#include "ListEntryTest.moc"
