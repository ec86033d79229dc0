// The engine's windows (selfupdate_gui) driven as a user would: the login prompt on an HTTP 401
// answer, the progress window during a download, the error box of Error(), the message and
// HTML page of a control file's instructions, and the window of a program being waited for.
#include "EngineHarness.h"
#include "TestServers.h"
#include "selfupdate/gui/HtmlPageDialog.h"
#include "selfupdate/gui/LoginForm.h"
#include "selfupdate/gui/ProgressForm.h"
#include "selfupdate/gui/WaitWindow.h"
#include "selfupdate/gui/WindowPerson.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

using namespace enginetest;
using namespace selfupdate;

namespace {

// Answers the next login prompt once it is up (the engine pumps events before it opens):
// fills the edits and presses a button.
void AnswerLogin(const QString& user, const QString& password, bool ok, QString* caption) {
    // The prompt runs its own modal loop, so only a timer can reach it; call this before the call
    // that opens it. The timer polls with a zero interval until a TLoginForm is the active modal
    // widget, then records its caption, fills both edits and clicks OK (Button1) or Cancel
    // (Button2).
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* form = qobject_cast<TLoginForm*>(QApplication::activeModalWidget());
        if (!form)
            return;
        // Stopped before deleteLater so the timer cannot fire again and answer a second prompt
        // before it is deleted.
        poll->stop();
        poll->deleteLater();
        *caption = form->windowTitle();
        form->Edit1->setText(user);
        form->Edit2->setText(password);
        QTest::mouseClick(ok ? form->Button1 : form->Button2, Qt::LeftButton);
    });
    poll->start(0);
}

} // namespace

class EngineWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // One server serves every test; the user and password given here are the only credentials
        // it accepts on /auth paths, and data.bin is 20000 bytes.
        server = std::make_unique<HttpServer>(HttpServer::Options{false, "user", "secret"});
        QVERIFY(server->start());
        server->putFile("data.bin", QByteArray(20000, 'd'));
    }
    void cleanupTestCase() { server.reset(); }

    void loginFormLayout() {
        // Pins the login form's exact size, geometry, captions, password echo mode, default button
        // and label buddy.
        TLoginForm form;
        QCOMPARE(form.size(), QSize(320, 189));
        QCOMPARE(form.Image1->geometry(), QRect(0, 0, 320, 60));
        QCOMPARE(form.Label1->text(), QString("&User name: "));
        QCOMPARE(form.Label2->text(), QString("&Password:"));
        QCOMPARE(form.Edit1->geometry(), QRect(104, 80, 193, 21));
        QCOMPARE(form.Edit2->geometry(), QRect(104, 112, 193, 21));
        QCOMPARE(form.Edit2->echoMode(), QLineEdit::Password);
        QCOMPARE(form.Button1->text(), QString("OK"));
        QVERIFY(form.Button1->isDefault());
        QCOMPARE(form.Button1->geometry(), QRect(144, 152, 75, 25));
        QCOMPARE(form.Button2->text(), QString("Cancel"));
        QCOMPARE(form.Button2->geometry(), QRect(224, 152, 75, 25));
        QCOMPARE(form.Label1->buddy(), form.Edit1);
    }

    void loginDialogKeepsValuesOnCancel() {
        TUpdateEngine engine;
        TWindowPerson person;
        engine.SetPersonInterface(&person);
        QString user = "before";
        QString password = "pw";
        QString caption;
        // Cancel returns false and leaves both values as they were; OK returns true and copies the
        // edited texts back.
        AnswerLogin("changed", "changed", false, &caption);
        QVERIFY(!engine.LoginDialog("Connect to somewhere", user, password));
        QCOMPARE(caption, QString("Connect to somewhere"));
        QCOMPARE(user, QString("before"));
        QCOMPARE(password, QString("pw"));
        AnswerLogin("new user", "new pw", true, &caption);
        QVERIFY(engine.LoginDialog("Connect to somewhere", user, password));
        QCOMPARE(user, QString("new user"));
        QCOMPARE(password, QString("new pw"));
    }

    void unauthorisedAnswerPromptsForCredentials() {
        // waAuto: a 401 opens the prompt; cancelling gives up with 956.
        {
            EngineHarness h;
            TWindowPerson person;
            h.engine.SetPersonInterface(&person);
            h.engine.Authenticate = waAuto;
            QString caption;
            // The prompt is cancelled even though the answer would be correct, so the failure
            // comes from the cancel alone.
            AnswerLogin("user", "secret", false, &caption);
            QVERIFY(h.engine.StartConnection() == 0);
            const QString url = server->url("/auth/data.bin?try=cancel");
            QVERIFY(!h.engine.URLGetFile(h.engine.HintConnect(), url, h.targetDir(), false));
            h.engine.StopConnection();
            // The caption comes from the host and port of the requested URL.
            QCOMPARE(caption, "Connect to 127.0.0.1:" + QString::number(portOf(url)));
            const QStringList lines = h.logLines();
            // The cancellation is the fourth of six log lines, and the abandoned download leaves
            // no WUPD file behind.
            QCOMPARE(lines.at(3), QString("[956] Authentication cancelled (Status:0) (Error:0)"));
            QCOMPARE(lines.size(), 6);
            QCOMPARE(h.leftoverTempFiles(), QStringList());
        }
        // Entering credentials repeats the request with a new Authorization header.
        {
            EngineHarness h;
            TWindowPerson person;
            h.engine.SetPersonInterface(&person);
            h.engine.Authenticate = waAuto;
            QString caption;
            AnswerLogin("user", "secret", true, &caption);
            QVERIFY(h.engine.StartConnection() == 0);
            const QString url = server->url("/auth/data.bin?try=ok");
            QVERIFY(h.engine.URLGetFile(h.engine.HintConnect(), url, h.targetDir(), false));
            h.engine.StopConnection();
            QCOMPARE(h.engine.UserID, QString("user"));
            QCOMPARE(h.engine.Password, QString("secret"));
            QCOMPARE(ReadAll(h.targetDir() + "data.bin"), QByteArray(20000, 'd'));
            const QStringList journal = server->journal();
            // The last two requests are the first try without an Authorization header (shown as
            // "-") and the repeat carrying a Basic header built from the entered credentials.
            QCOMPARE(journal.mid(journal.size() - 2),
                     (QStringList{"/auth/data.bin?try=ok -",
                                  "/auth/data.bin?try=ok Basic dXNlcjpzZWNyZXQ="}));
            // Five lines: two from start, the download line and two from stop; a failed first try
            // would add a line.
            QCOMPARE(h.logLines().size(), 5); // start (2), 915, stop (2): no failure line
        }
        // waAlways with no credentials asks before the first request.
        {
            EngineHarness h;
            TWindowPerson person;
            h.engine.SetPersonInterface(&person);
            h.engine.Authenticate = waAlways;
            QString caption;
            AnswerLogin("", "", false, &caption);
            // The journal size is taken first so the check below proves cancelling the early
            // prompt sent no request at all.
            const qsizetype before = server->journal().size();
            QVERIFY(h.engine.StartConnection() == 0);
            QVERIFY(!h.engine.URLGetFile(h.engine.HintConnect(), server->url("/auth/data.bin"),
                                         h.targetDir(), false));
            h.engine.StopConnection();
            QCOMPARE(server->journal().size(), before);
            QVERIFY(h.logLines().contains("[956] Authentication cancelled (Status:0) (Error:0)"));
        }
    }

    void progressWindowFollowsTheDownload() {
        EngineHarness h;
        TWindowPerson person;
        h.engine.SetPersonInterface(&person);
        // Passing true creates the form; its size and the bar's position and width are fixed.
        TProgressForm* form = person.ProgressForm(true);
        QVERIFY(form);
        QCOMPARE(form->size(), QSize(300, 110));
        QCOMPARE(form->ProgressBar->geometry().topLeft(), QPoint(10, 40));
        QCOMPARE(form->ProgressBar->width(), 280);
        form->show();
        QList<int> values;
        // Each progress callback samples the bar's value, so the check below can see it only grows
        // during the transfer.
        h.engine.OnFileProgress = [&](QObject*, const QString&, long, long) {
            values.append(form->ProgressBar->value());
        };
        QVERIFY(h.engine.StartConnection() == 0);
        QVERIFY(h.engine.URLGetFile(h.engine.HintConnect(), server->url("/files/data.bin"),
                                    h.targetDir(), false));
        h.engine.StopConnection();
        // The bar's maximum and final value both equal the 20000-byte file size.
        QCOMPARE(form->ProgressBar->maximum(), 20000);
        QCOMPARE(form->ProgressBar->value(), 20000);
        QCOMPARE(form->Label->text(), QString("Downloading : data.bin"));
        QCOMPARE(form->windowTitle(), QString("Downloading..."));
        QVERIFY(values.size() >= 5);
        QVERIFY(std::is_sorted(values.begin(), values.end()));
    }

    // A box needs both conditions: no OnStatus handler and an update mode other than silent. The
    // harness installs a handler, so the plain case removes it.
    void errorShowsABoxOnlyWithoutStatusHandlerAndWhenNotSilent() {
        struct Case {
            const char* name;
            bool statusHandler;
            TUpdateUpdate mode;
            bool box;
        };
        const Case cases[] = {
            {"plain", false, wuuPromptOnce, true},
            {"status handler", true, wuuPromptOnce, false},
            {"silent", false, wuuSilent, false},
        };
        RefusingPort refusing;
        for (const Case& c : cases) {
            EngineHarness h;
            TWindowPerson person;
            h.engine.SetPersonInterface(&person);
            if (!c.statusHandler)
                h.engine.OnStatus = nullptr;
            h.engine.UpdateUpdate = c.mode;
            QString boxText;
            bool boxSeen = false;
            // Any modal box that comes up is recorded and closed, so none can block.
            QTimer watcher;
            connect(&watcher, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    boxSeen = true;
                    boxText = box->text();
                    box->accept();
                }
            });
            watcher.start(0);
            QVERIFY(h.engine.StartConnection() == 0);
            // The result is ignored: only the box and the log matter, and the system error line is
            // logged in all three cases.
            h.engine.URLGetFile(h.engine.HintConnect(),
                                QString("http://127.0.0.1:%1/x").arg(refusing.port()),
                                h.targetDir(), false);
            h.engine.StopConnection();
            watcher.stop();
            QVERIFY2(boxSeen == c.box, c.name);
            if (c.box)
                QCOMPARE(boxText, QString("Couldn't connect to server"));
            QVERIFY2(h.logLines().contains(
                         "[976] System error : Couldn't connect to server (Status:1) (Error:7)"),
                     c.name);
        }
    }

    void instructionsShowTheirMessageAndPage() {
        server->putFile("page.html", "<p>P\xc3\xa1gina <b>nova</b></p>");
        server->putFile(
            "actions.inf",
            ("[action]\r\nmsg=a\\nb\r\nhtmldlg=" + server->url("/files/page.html")).toUtf8());
        EngineHarness h;
        TWindowPerson person;
        h.engine.SetPersonInterface(&person);
        h.engine.URL = server->url("/files/actions.inf");
        QStringList shown;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shown << box->text();
                box->accept();
            } else if (auto* page = qobject_cast<THtmlPageDialog*>(modal)) {
                shown << page->Browser->toPlainText();
                page->accept();
            }
        });
        watcher.start(0);
        // Steps run in order: connect, fetch the control file, then run its actions, which show
        // the message box and then the HTML page.
        QCOMPARE(h.engine.StartConnection(), 0);
        QCOMPARE(h.engine.GetControlFile(), 0);
        QCOMPARE(h.engine.HandleActions(), 0);
        h.engine.StopConnection();
        watcher.stop();
        // The page is compared by its plain text, so the markup is rendered, not shown.
        QCOMPARE(shown, QStringList({"a\nb", "Página nova"}));
    }

    void waitWindowShowsWhileTheProgramRuns() {
        EngineHarness h;
        TWindowPerson person;
        h.engine.SetPersonInterface(&person);
        QSize size;
        QString message;
        QString caption;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* wait = qobject_cast<TWaitWindow*>(widget); wait && wait->isVisible()) {
                    size = wait->size();
                    message = wait->StatusLabel->text();
                    caption = wait->windowTitle();
                }
        });
        watcher.start(0);
        // ExecAndWait runs a short sleep while the timer samples the visible wait window's size,
        // message and caption; afterwards no wait window may remain among the top-level widgets.
        QVERIFY(h.engine.ExecAndWait("sleep 0.3", false, "A aplicar", "Actualização", true));
        watcher.stop();
        QCOMPARE(size, QSize(320, 170));
        QCOMPARE(message, QString("A aplicar"));
        QCOMPARE(caption, QString("Actualização"));
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TWaitWindow*>(widget));
    }

private:
    static int portOf(const QString& url) { return QUrl(url).port(); }

    std::unique_ptr<HttpServer> server;
};

// QTEST_MAIN creates the QApplication that the forms and message boxes need.
QTEST_MAIN(EngineWindowsTest)
#include "EngineWindowsTest.moc"
