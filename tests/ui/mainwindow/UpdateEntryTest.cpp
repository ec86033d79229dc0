// The main window's ways into an update, against servers on loopback: the start-up check
// that waits about 2 s for the answer and then lets the window show while it goes on, a
// later "yes" opening the wizard over the window, and the menu command "Actualização...".
#include "ui/UpdateEntry.h"
#include "TestServers.h"
#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "selfupdate/check/UpdateState.h"
#include "selfupdate/engine/ProgramUpdateConfig.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/gui/UpdateWizard.h"
#include "selfupdate/gui/UpdateWizardForm.h"
#include "ui/MBoxDlg.h"
#include "ui/StartupUpdateCheck.h"
#include "ui/UpdateNotice.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace selfupdate;

namespace {

// Answer body that the tests expect to yield a new version: served at once it opens the wizard,
// served late it brings the notice.
const QByteArray kYesControlFile = "[update]\r\ndate=31/12/2099\r\n"
                                   "localversion=/nonexistent/tessalune/app.bin\r\n";
// Same shape as kYesControlFile with an earlier date; served to the menu check it is expected to
// bring the "Não existe nova versão" box.
const QByteArray kNoControlFile = "[update]\r\ndate=01/01/1980\r\n"
                                  "localversion=/nonexistent/tessalune/app.bin\r\n";

// Wraps a body in a bare HTTP 200 answer whose Content-Length is the body's byte count, so a
// 10-byte body gets "Content-Length: 10"; Connection: close ends the exchange after one answer.
QByteArray HttpAnswer(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// The program's usual update settings are applied first and the URL is set after them, so the
// loopback address replaces whatever URL those settings hold; in the other order the test would
// reach the configured server.
ui::UpdateEntry::Configure ProgramEngineAt(const QString& url) {
    return [url](TUpdateEngine& engine) {
        ApplyProgramUpdateConfig(engine);
        engine.URL = url;
    };
}

// Records every wizard window that opens and closes it at once, noting whether the main
// window was visible and whether the wizard ran over it.
struct WizardWatch {
    // Number of wizard openings seen; windowVisible and overWindow hold what was seen at the
    // latest one.
    int shown = 0;
    bool windowVisible = false;
    bool overWindow = false;
    void follow(ui::UpdateEntry& entry, QWidget* window) {
        // Must be called before StartupCheck or MenuCheck, since a wizard shown before the
        // connection exists is not counted.
        QObject::connect(entry.UpdateWizard(), &TUpdateWizard::WizardShown,
                         [this, window](TUpdateWizardForm* form) {
                             ++shown;
                             windowVisible = window->isVisible();
                             overWindow = form->parentWidget() == window;
                             // The close is queued on a zero timer tied to the form, so it runs
                             // after the WizardShown emission returns and is dropped if the form
                             // is already gone.
                             QTimer::singleShot(0, form, [form] { form->close(); });
                         });
    }
};

} // namespace

class UpdateEntryTest : public QObject {
    Q_OBJECT

private slots:
    // A refused connection fails at once, so StartupCheck must return well inside its 2 s wait
    // (under 1500 ms) with no wizard.
    void refusedServerShowsNothingAndDoesNotWait() {
        enginetest::RefusingPort refusing;
        QMainWindow window;
        ui::UpdateEntry entry(
            &window,
            ProgramEngineAt(
                QStringLiteral("http://127.0.0.1:%1/wuTestWU/TestWU.INF").arg(refusing.port())));
        WizardWatch watch;
        watch.follow(entry, &window);
        QElapsedTimer clock;
        clock.start();
        entry.StartupCheck();
        QVERIFY(clock.elapsed() < 1500);
        QCOMPARE(watch.shown, 0);
    }

    // Before the program ends for the updater it asks in Portuguese; Enter says yes, Escape no.
    void restartIsConfirmedInPortuguese_data() {
        // Each row gives the key that closes the box and the answer the callback must then report.
        QTest::addColumn<uitest::CloseBy>("how");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("Enter") << uitest::CloseBy::pressEnter << true;
        QTest::newRow("Escape") << uitest::CloseBy::pressEscape << false;
    }
    void restartIsConfirmedInPortuguese() {
        QFETCH(uitest::CloseBy, how);
        QFETCH(bool, allowed);
        QMainWindow window;
        ui::UpdateEntry entry(&window, ProgramEngineAt(QStringLiteral("http://127.0.0.1:9/x.inf")));
        // The entry must have installed a restart callback on its engine, or the call below would
        // have nothing to run.
        QVERIFY(entry.UpdateEngine()->OnAppRestart);
        uitest::ModalCatcher catcher(how);
        // allow starts as the opposite of the expected answer, so the compare shows the callback
        // wrote it rather than left it.
        bool allow = !allowed;
        entry.UpdateEngine()->OnAppRestart(entry.UpdateEngine(), allow);
        QCOMPARE(allow, allowed);
        QCOMPARE(catcher.boxes().size(), std::size_t{1});
        const uitest::CaughtBox& box = catcher.boxes().front();
        QCOMPARE(box.title, QStringLiteral("Confirmação"));
        QCOMPARE(box.text,
                 QStringLiteral("Fechar o programa para actualizar os ficheiros executáveis?"));
        QCOMPARE(box.buttons, (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
        QCOMPARE(box.defaultButton, QStringLiteral("Sim"));
    }

    // The answer comes with no delay, so StartupCheck returns only after the wizard has opened and
    // closed, while the window is still hidden.
    void quickYesRunsTheWizardBeforeTheWindowShows() {
        enginetest::ScriptedServer server({{HttpAnswer(kYesControlFile), 0}},
                                          enginetest::ScriptedServer::End::Close);
        QMainWindow window;
        ui::UpdateEntry entry(&window, ProgramEngineAt(server.url("/wuTestWU/TestWU.INF")));
        WizardWatch watch;
        watch.follow(entry, &window);
        entry.StartupCheck();
        QCOMPARE(watch.shown, 1);
        QVERIFY(!watch.windowVisible);
        QCOMPARE(entry.UpdateWizard()->Caption, QString("Actualização do programa"));
        // The check is also expected to leave the working directory at the application's own
        // folder.
        QCOMPARE(QDir::currentPath(), QCoreApplication::applicationDirPath());
    }

    // SilentListener takes the connection and never answers, so StartupCheck waits out its full
    // time; 1900–3000 ms allows for timer slack around 2 s.
    void silentServerLetsTheWindowShowAfterTwoSeconds() {
        enginetest::SilentListener silent;
        QMainWindow window;
        ui::UpdateEntry entry(
            &window,
            ProgramEngineAt(
                QStringLiteral("http://127.0.0.1:%1/wuTestWU/TestWU.INF").arg(silent.port())));
        WizardWatch watch;
        watch.follow(entry, &window);
        QElapsedTimer clock;
        clock.start();
        entry.StartupCheck();
        const qint64 waited = clock.elapsed();
        QVERIFY2(waited >= 1900 && waited < 3000, qPrintable(QString::number(waited)));
        window.show();
        // The background check ends with "no" at the server's time-out; nothing opens.
        QTest::qWait(1500);
        QCOMPARE(watch.shown, 0);
    }

    // A person types numbers and presses Enter while the late answer arrives: the keys stay in
    // the window's field, no wizard opens, and the notice offers the update without the focus.
    void lateYesShowsANoticeThatNeverTakesTheKeys() {
        // A 2600 ms delay is past the start-up wait, so StartupCheck returns with nothing shown
        // and the answer arrives while the loop below is typing.
        enginetest::ScriptedServer server({{HttpAnswer(kYesControlFile), 2600}},
                                          enginetest::ScriptedServer::End::Close);
        QMainWindow window;
        auto* field = new QLineEdit(&window);
        window.setCentralWidget(field);
        ui::UpdateEntry entry(&window, ProgramEngineAt(server.url("/wuTestWU/TestWU.INF")));
        WizardWatch watch;
        watch.follow(entry, &window);
        entry.StartupCheck();
        QCOMPARE(watch.shown, 0);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        // Keys go where a keyboard sends them: to whatever has the focus at that moment.
        const auto typeAndEnter = [field](const QString& keys) {
            // With nothing focused the keys go to the field, so a lost focus still shows up in the
            // field's text instead of vanishing.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : field;
            QTest::keyClicks(target, keys);
            QTest::keyClick(target, Qt::Key_Return);
        };
        QElapsedTimer clock;
        clock.start();
        // Typing goes on for 2.5 s, long enough for the delayed answer to come in mid-typing.
        while (clock.elapsed() < 2500) {
            typeAndEnter(QStringLiteral("1"));
            QTest::qWait(50);
        }
        // The notice may appear only after the loop ends; up to 5 s is allowed for it.
        QTRY_VERIFY_WITH_TIMEOUT(entry.Notice() && entry.Notice()->isVisible(), 5000);
        // Five "2"s typed once the notice is visible must land in the field, which is why its text
        // must end in "22222" and the focus stays there.
        for (int i = 0; i < 5; ++i)
            typeAndEnter(QStringLiteral("2"));
        QCOMPARE(watch.shown, 0);
        QCOMPARE(QApplication::focusWidget(), field);
        QVERIFY(field->text().endsWith(QStringLiteral("22222")));
        QCOMPARE(entry.Notice()->Message->text(),
                 QStringLiteral("Está disponível uma nova versão."));
        // Only this click may open the wizard, and it must open over the main window.
        QTest::mouseClick(entry.Notice()->UpdateButton, Qt::LeftButton);
        QCOMPARE(watch.shown, 1);
        QVERIFY(watch.overWindow);
    }

    // "Ignorar esta versão" is kept in the settings: the same release is not offered again, a
    // later one is.
    void skippedReleaseIsNotOfferedAgain() {
        // Differs from kYesControlFile only in its date; the test expects it offered even after
        // the earlier release was skipped.
        const QByteArray later = "[update]\r\ndate=01/01/2100\r\n"
                                 "localversion=/nonexistent/tessalune/app.bin\r\n";
        QTemporaryDir folder;
        // One settings file serves all three starts, so a skip made in one start is read by the
        // next; QTemporaryDir removes it when the test ends.
        const std::filesystem::path settings = folder.filePath("controlo.dat").toStdString();
        const auto startWith = [&settings](const QByteArray& control) {
            // A 2300 ms delay puts the answer past the start-up wait, so a yes gives the notice
            // instead of the wizard.
            enginetest::ScriptedServer server({{HttpAnswer(control), 2300}},
                                              enginetest::ScriptedServer::End::Close);
            QMainWindow window;
            ui::UpdateEntry entry(&window, ProgramEngineAt(server.url("/wuTestWU/TestWU.INF")));
            entry.SetSettingsFile(settings);
            entry.StartupCheck();
            window.show();
            QTest::qWait(1500);
            const bool offered = entry.Notice() && entry.Notice()->isVisible();
            // Clicking Skip is what writes the release into the settings file read by the next
            // start.
            if (offered)
                QTest::mouseClick(entry.Notice()->SkipButton, Qt::LeftButton);
            return offered;
        };
        QVERIFY(startWith(kYesControlFile));  // offered, and skipped
        QVERIFY(!startWith(kYesControlFile)); // the same release: not offered
        QVERIFY(startWith(later));            // a newer one is
    }

    // After the updater rolled a release back, the next start says so once, in Portuguese.
    void rollbackIsToldOnce() {
        // Pointing XDG_CONFIG_HOME at a temporary folder keeps the state written below out of the
        // user's real configuration.
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QMainWindow window;
        ui::UpdateEntry entry(&window, ProgramEngineAt(QStringLiteral("http://127.0.0.1:9/x.inf")));
        // Records release "1.0.1" as refused under the entry's own state entry, as a rolled-back
        // release would leave it.
        UpdateState(OwnStateEntry(entry.UpdateEngine()->LastURLEntry))
            .write(QLatin1String(kRefusedReleaseKey), QStringLiteral("1.0.1"));
        uitest::ModalCatcher catcher;
        entry.TellAboutRollback();
        entry.TellAboutRollback();
        // Unset before the compares because a failing QCOMPARE returns from the slot and would
        // leave the variable set for later tests.
        qunsetenv("XDG_CONFIG_HOME");
        // Two calls, one box: the second TellAboutRollback must find nothing more to tell.
        QCOMPARE(catcher.boxes().size(), size_t(1));
        QCOMPARE(catcher.boxes().front().title, QStringLiteral("Actualização"));
        QCOMPARE(catcher.boxes().front().text,
                 QStringLiteral("A versão 1.0.1 não conseguiu arrancar neste computador e foi "
                                "retirada: voltou a ser usada a versão anterior do programa."));
    }

    // The start-up answer is delayed past the wait; the menu check then opens the wizard, and the
    // late start-up answer must add neither a second wizard nor a notice.
    void lateYesAfterTheMenuCheckOpensNothingMore() {
        enginetest::ScriptedServer server({{HttpAnswer(kYesControlFile), 2300}},
                                          enginetest::ScriptedServer::End::Close);
        QMainWindow window;
        ui::UpdateEntry entry(&window, ProgramEngineAt(server.url("/wuTestWU/TestWU.INF")));
        WizardWatch watch;
        watch.follow(entry, &window);
        entry.StartupCheck();
        window.show();
        // The user asks from the menu and sees the wizard.
        QCOMPARE(entry.MenuCheck(), ui::MenuAnswer::newVersion);
        QCOMPARE(watch.shown, 1);
        QTest::qWait(1500);
        QCOMPARE(watch.shown, 1);
        QVERIFY(!entry.Notice());
    }

    void menuWithoutNewVersionTellsSo() {
        enginetest::ScriptedServer server({{HttpAnswer(kNoControlFile), 0}},
                                          enginetest::ScriptedServer::End::Close);
        // The variable has to be set before WindowFixture builds the window, which is where the
        // real window takes its update URL from.
        qputenv("TESSALUNE_UPDATE_URL", server.url("/wuTestWU/TestWU.INF").toUtf8());
        uitest::WindowFixture fixture;
        fixture.window().show();
        ui::MBoxDlg* box = fixture.window().MBox();
        // The callback reads the main window box's waveIndex while the box is open, so the sound
        // it asked for can be compared.
        uitest::ModalCatcher catcher(uitest::CloseBy::clickOk, [box] { return box->waveIndex(); });
        // The check runs inside the trigger; the box it opens is caught and closed by the
        // catcher's timer meanwhile.
        fixture.action("ActionUpdates")->trigger();
        qunsetenv("TESSALUNE_UPDATE_URL");
        QCOMPARE(catcher.boxes().size(), size_t(1));
        const uitest::CaughtBox& caught = catcher.boxes().front();
        QCOMPARE(caught.title, QString("Informação"));
        QCOMPARE(caught.text, QString("Não existe nova versão.\n\nO programa está actualizado."));
        QCOMPARE(caught.dialogType, QString("information"));
        QCOMPARE(caught.sound, 0); // warning
        QCOMPARE(caught.buttons, QStringList({"OK"}));
    }

    void menuWithNewVersionRunsTheWizard() {
        enginetest::ScriptedServer server({{HttpAnswer(kYesControlFile), 0}},
                                          enginetest::ScriptedServer::End::Close);
        QMainWindow window;
        ui::UpdateEntry entry(&window, ProgramEngineAt(server.url("/wuTestWU/TestWU.INF")));
        WizardWatch watch;
        watch.follow(entry, &window);
        QCOMPARE(entry.MenuCheck(), ui::MenuAnswer::newVersion);
        QCOMPARE(watch.shown, 1);
        // Once the wizard has closed, the engine must no longer report work in progress.
        QVERIFY(!entry.UpdateEngine()->InProgress());
    }

    // A check that cannot reach the server says so in Portuguese, never "O programa está
    // actualizado".
    void menuWithRefusedServerSaysItCouldNotCheck() {
        // Nothing listens on this port, so the menu check cannot connect.
        enginetest::RefusingPort refusing;
        qputenv("TESSALUNE_UPDATE_URL", QStringLiteral("http://127.0.0.1:%1/wuTestWU/TestWU.INF")
                                            .arg(refusing.port())
                                            .toUtf8());
        uitest::WindowFixture fixture;
        fixture.window().show();
        // The default catcher closes the box with its OK button.
        uitest::ModalCatcher catcher;
        fixture.action("ActionUpdates")->trigger();
        qunsetenv("TESSALUNE_UPDATE_URL");
        QCOMPARE(catcher.boxes().size(), size_t(1));
        const uitest::CaughtBox& caught = catcher.boxes().front();
        QCOMPARE(caught.title, QString("Actualização"));
        QCOMPARE(caught.text, QString("Não foi possível verificar se existe uma nova versão.\n\n"
                                      "Não foi possível ligar ao servidor de actualização."));
        QCOMPARE(caught.dialogType, QString("warning"));
    }
};

// Builds the application object and runs each private slot, each _data slot's rows running its
// test once.
QTEST_MAIN(UpdateEntryTest)
#include "UpdateEntryTest.moc"
