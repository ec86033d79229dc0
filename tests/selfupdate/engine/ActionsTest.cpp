// The instructions of a control file before and after the download, running a program to its
// end, the report to a server, the hand-over to upd (its exact command line, the restart
// question) and the one-call update, on its caller's thread and on a worker thread.
#include "EngineHarness.h"
#include "ScriptedPerson.h"
#include "TestServers.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace enginetest;
using namespace selfupdate;
using testing_support::WaitUntil;

namespace {

// Records the updater's start instead of running it, and the request to end the program.
class RecordingEngine : public TUpdateEngine {
public:
    // Filled by StartUpdater and TerminateApplication and read back by the tests in place of a
    // real updater start; an empty program means the updater was never started.
    QString program;
    QStringList arguments;
    QString folder;
    int terminations = 0;
    bool startedOnMainThread = false;

protected:
    // A fixed value makes the first field of the hand-over predictable: every expected Spawn text
    // below starts with 4242.
    qint64 UpdaterWaitsFor() const override { return 4242; }
    // Records program, arguments and working folder, and whether the call came on the
    // application's main thread, which the worker-thread run of DoUpdate checks; returning true
    // reports a successful start.
    bool StartUpdater(const QString& p, const QStringList& a, const QString& f) override {
        program = p;
        arguments = a;
        folder = f;
        startedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return true;
    }
    // Counts the requests to end the program instead of ending the test process; each hand-over is
    // expected to add exactly one.
    void TerminateApplication() override { ++terminations; }
};

// One HTTP server is shared by the whole suite, while each test gets its own harness with a
// recording engine and its own scripted person.
class Actions : public ::testing::Test {
public:
    // The server and its files are made once per suite; page.html holds UTF-8 bytes so the HTML
    // case can check the page is decoded to "Olá".
    static void SetUpTestSuite() {
        server = new HttpServer();
        ASSERT_TRUE(server->start());
        server->putFile("page.html", "<h1>Ol\xc3\xa1</h1>");
        server->putFile("a.dat", "new a");
        server->putFile("b.dat", "new b");
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    // h is declared before engine, so it is built first; the cast holds because h was given a
    // RecordingEngine.
    Actions()
        : h(std::make_unique<RecordingEngine>()), engine(static_cast<RecordingEngine&>(h.engine)) {
        // The hand-over file goes to the documents folder of this test's home.
        qputenv("HOME", h.workDir().toUtf8());
        // Removing XDG_DOCUMENTS_DIR keeps an outer setting from pointing the documents folder
        // away from this test's home, whose Documents folder is created next.
        qputenv("XDG_CONFIG_HOME", (h.workDir() + "/.config").toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
        QDir().mkpath(h.workDir() + "/Documents");
        // The engine keeps the address of person; tests change the answers by assigning a new
        // ScriptedPerson to the same member, so the pointer stays valid, which the last check of
        // DoUpdateRunsEveryStepAndHandsOver confirms.
        h.engine.SetPersonInterface(&person);
    }

    // Serves the control text ({srv}: the server's /files address, {work}: the harness folder)
    // and reads it over an open connection.
    void Open(QString text) {
        text.replace("{srv}", server->url("/files"));
        text.replace("{work}", h.workDir());
        // published is static, so every Open in the suite gets a new name (actions1.inf,
        // actions2.inf, …) and never reads a control file served earlier.
        const QString name = QString("actions%1.inf").arg(++published);
        server->putFile(name, text.toUtf8());
        h.engine.URL = server->url("/files/" + name);
        // A failing ASSERT here returns only from Open; the calling test goes on with an unopened
        // engine.
        ASSERT_EQ(h.engine.StartConnection(), 0);
        ASSERT_EQ(h.engine.GetControlFile(), 0);
    }

    // Keeps the log lines carrying the id in brackets, e.g. Lines("934") keeps only lines
    // containing "[934]".
    QStringList Lines(const QString& id) const { return h.logLines().filter("[" + id + "]"); }

    static HttpServer* server;
    static int published;
    EngineHarness h;
    RecordingEngine& engine;
    ScriptedPerson person;
};

HttpServer* Actions::server = nullptr;
int Actions::published = 0;

TEST_F(Actions, TheInstructionsBeforeTheDownload) {
    // result is what HandleActions must return, appCloseAfter what AppClose must report
    // afterwards, and check an optional extra test run after the connection is stopped.
    struct Case {
        const char* name;
        QString action;
        QList<bool> answers;
        int result;
        bool appCloseAfter;
        std::function<void(Actions&)> check;
    };
    const Case cases[] = {
        {"a message with \\n shows two lines",
         "msg=a\\nb",
         {},
         0,
         true,
         [](Actions& t) {
             // The two-character escape \n in the control text reaches the person as a carriage
             // return: "a\nb" is shown as "a\rb".
             EXPECT_EQ(t.person.messages, QStringList({"a\rb"}));
             EXPECT_EQ(t.Lines("934"),
                       QStringList({"[934] Found message instruction (Status:3) (Error:0)"}));
         }},
        {"a question answered no stops the run",
         "query=Continuar?\\nJá",
         {false},
         -1,
         false,
         [](Actions& t) {
             EXPECT_EQ(t.person.questions, QStringList({"Continuar?\rJá"}));
             EXPECT_EQ(t.Lines("936").size(), 1);
         }},
        {"a question answered yes goes on", "query=Continuar?", {true}, 0, true, {}},
        {"an HTML page is fetched over the connection and shown",
         "htmldlg={srv}/page.html",
         {},
         0,
         true,
         [](Actions& t) {
             EXPECT_EQ(t.person.pages, QStringList({"<h1>Olá</h1>"}));
             EXPECT_EQ(t.Lines("935"),
                       QStringList({"[935] Found HTML dialog instruction (Status:7) (Error:0)"}));
             // The page is read over the connection and not left as a file in the temporary
             // folder.
             EXPECT_FALSE(QFileInfo::exists(t.h.tempDir() + "page.html"));
         }},
        {"a web page opens in the browser",
         "showURL=http://127.0.0.1:1/notas?x=1",
         {},
         0,
         true,
         [](Actions& t) {
             EXPECT_EQ(t.person.openedUrls, QStringList({"http://127.0.0.1:1/notas?x=1"}));
             EXPECT_EQ(t.Lines("942").size(), 1);
         }},
        {"a program runs with its parameters and is not waited for",
         "runbefore={work}/before.sh\r\nrunbeforeparam=um \"dois tres\"",
         {},
         0,
         true,
         [](Actions& t) {
             const QString ran = t.h.workDir() + "/ran";
             // The program is not waited for, so the test polls; the script writes ran.tmp and
             // renames it, so ran never appears half written.
             ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(ran); }));
             // Parameters split on blanks outside quotes: um "dois tres" arrives as $1=um and
             // $2=dois tres.
             EXPECT_EQ(ReadAll(ran), "um|dois tres\n");
         }},
    };
    // All cases share one fixture, so each first resets the marker file, the script, the answers
    // and the log, and Lines sees only this case's lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Actions* t = this;
        QFile::remove(h.workDir() + "/ran");
        WriteAll(h.workDir() + "/before.sh",
                 "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" > \"$(dirname \"$0\")/ran.tmp\" && "
                 "mv \"$(dirname \"$0\")/ran.tmp\" \"$(dirname \"$0\")/ran\"\n");
        // Owner read and execute only, enough for the engine to start the script.
        QFile::setPermissions(h.workDir() + "/before.sh",
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        person = ScriptedPerson(c.answers);
        QFile::remove(h.logPath());
        // Each case is wrapped in an application section with appupdate=1 and its single action
        // line.
        Open("[application]\r\nappupdate=1\r\nappname=tessalune\r\n[action]\r\n" + c.action +
             "\r\n");
        EXPECT_EQ(h.engine.HandleActions(), c.result);
        EXPECT_EQ(h.engine.AppClose(), c.appCloseAfter);
        h.engine.StopConnection();
        if (c.check)
            c.check(*t);
    }
}

TEST_F(Actions, TheHostHookGetsTheCustomSection) {
    QStringList got;
    // The hook receives the processmsg value and then the processparam value, in that order.
    h.engine.OnCustomProcess = [&](QObject*, const QString& msg, const QString& param) {
        got << msg << param;
    };
    Open("[custom]\r\nprocessmsg=limpar\r\nprocessparam=cache antiga\r\n");
    EXPECT_EQ(h.engine.HandleActions(), 0);
    h.engine.StopConnection();
    EXPECT_EQ(got, QStringList({"limpar", "cache antiga"}));
}

TEST_F(Actions, AfterTheDownloadTheReportIsPostedAndTheRedirectionKept) {
    h.engine.LastURLEntry = {true, "Tessalune", "Actualizacao", lurLOCALUSER};
    h.engine.PostUpdateInfo.Enabled = true;
    h.engine.PostUpdateInfo.Server = server->url("").mid(7); // host:port
    h.engine.PostUpdateInfo.Action = "echo";
    h.engine.PostUpdateInfo.Data = "versao=2&estado=ok";
    Open("[action]\r\nupdateURL=http://127.0.0.1:1/novo/TestWU.INF\r\n");
    EXPECT_EQ(h.engine.UpdateActions(), 0);
    h.engine.StopConnection();
    // The echo action is expected to hand back the form content type and the posted body joined by
    // a bar.
    EXPECT_EQ(h.engine.PostUpdateInfo.PostResult,
              "application/x-www-form-urlencoded|versao=2&estado=ok");
    // The updateURL instruction replaces the address the engine will use next.
    EXPECT_EQ(h.engine.URLGet(), "http://127.0.0.1:1/novo/TestWU.INF");
    EXPECT_EQ(Lines("941").size(), 1);
    EXPECT_EQ(Lines("948"),
              QStringList({"[948] Finished processing update control file (Status:3) (Error:0)"}));

    // A server that refuses the post.
    h.engine.PostUpdateInfo.Action = "nowhere";
    // A second post to an unknown action logs 952 and leaves PostResult empty.
    h.engine.DoPostUpdateInfo();
    EXPECT_EQ(Lines("952"),
              QStringList({"[952] Cannot access resource for post (Status:17) (Error:5)"}));
    EXPECT_TRUE(h.engine.PostUpdateInfo.PostResult.isEmpty());
}

TEST_F(Actions, ExecAndWaitAnswersByTheExitCode) {
    // Only exit code 0 counts as success; a program that cannot be started also gives false.
    EXPECT_TRUE(h.engine.ExecAndWait("sh -c \"exit 0\"", false, {}, {}, false));
    EXPECT_FALSE(h.engine.ExecAndWait("sh -c \"exit 3\"", false, {}, {}, false));
    EXPECT_FALSE(h.engine.ExecAndWait(h.workDir() + "/missing-program", false, {}, {}, false));
    // value(1) is the second 18 line, the first belonging to the exit 0 call.
    EXPECT_EQ(Lines("18").value(1), "[18] Exec: sh -c \"exit 3\" (Status:18) (Error:0)");
}

TEST_F(Actions, TheRestartHandsOverWithTheExactCommandLine) {
    struct Case {
        const char* name;
        QString application;
        std::function<void(TUpdateEngine&)> setup;
        QList<bool> answers;
        bool started;
        QStringList questions;
        // The text after "Spawn " in the status texts, with {tmp} standing for the update folder
        // chosen at run time.
        QString parameters; // the 958 text; {tmp}, {work}
    };
    const QString shutdown = "Shutdown application to update executable files ?";
    const auto none = [](TUpdateEngine&) {};
    const Case cases[] = {
        {"empty parameters become a quoted blank, a path with a blank is quoted",
         "appname={work}/my app/tessalune\r\nappcomps=tessalune_NEW",
         none,
         {true},
         true,
         {shutdown},
         "4242 X \"{work}/my app/tessalune\" \" \" \"{tmp}\" tessalune_NEW"},
        {"no restart puts null in place of the program",
         "appname={work}/tessalune\r\nappparam=--depois\r\nappcomps=a b",
         [](TUpdateEngine& e) { e.AutoRestart = false; },
         {true},
         true,
         {shutdown},
         "4242 X null --depois \"{tmp}\" a b"},
        {"logging gives L",
         "appname={work}/tessalune\r\nappcomps=x",
         [](TUpdateEngine& e) { e.Logging = true; },
         {true},
         true,
         {shutdown},
         "4242 L {work}/tessalune \" \" \"{tmp}\" x"},
        {"a silent restart asks nothing",
         "appname={work}/tessalune\r\nappcomps=x\r\nsilentrestart=1",
         none,
         {false},
         true,
         {},
         "4242 X {work}/tessalune \" \" \"{tmp}\" x"},
        {"no to the question keeps the program running",
         "appname={work}/tessalune\r\nappcomps=x",
         none,
         {false},
         false,
         {shutdown},
         {}},
        {"the host's hook decides instead of the question",
         "appname={work}/tessalune\r\nappcomps=x",
         [](TUpdateEngine& e) { e.OnAppRestart = [](QObject*, bool& allow) { allow = false; }; },
         {true},
         false,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness, engine and person for each case, so no hook or flag set by one case
        // reaches the next.
        EngineHarness run(std::make_unique<RecordingEngine>());
        auto& recorder = static_cast<RecordingEngine&>(run.engine);
        ScriptedPerson asked(c.answers);
        run.engine.SetPersonInterface(&asked);
        // Logging off gives the X flag; only the case that sets Logging expects L.
        run.engine.Logging = false;
        c.setup(run.engine);
        QString text = "[application]\r\nappupdate=1\r\n" + c.application + "\r\n";
        text.replace("{work}", run.workDir());
        WriteAll(run.workDir() + "/control.inf", text.toUtf8());
        // A local control file read without a server, so GetControlFile needs no open connection.
        run.engine.UpdateType = fileUpdate;
        run.engine.URL = run.workDir() + "/control.inf";
        ASSERT_EQ(run.engine.GetControlFile(), 0);
        run.engine.DoRestart();
        EXPECT_EQ(asked.questions, c.questions);
        EXPECT_EQ(!recorder.program.isEmpty(), c.started);
        EXPECT_EQ(recorder.terminations, c.started ? 1 : 0);
        // When the program keeps running, no hand-over may even be announced.
        if (!c.started) {
            EXPECT_TRUE(run.statusTexts.filter("Spawn ").isEmpty());
            continue;
        }
        // upd, its components and the hand-over wait in a fresh folder of the update's own
        // below the temporary folder, which nobody else can enter.
        const QString folder = recorder.arguments.value(4);
        EXPECT_TRUE(folder.startsWith(run.tempDir() + "tessalune-update-")) << folder.toStdString();
        // 0x0077 covers every group and other permission bit, so the folder must be open to its
        // owner alone.
        EXPECT_EQ((QFileInfo(folder).permissions() & 0x0077).toInt(), 0) << folder.toStdString();
        QString expected = c.parameters;
        // The folder ends in a separator, as folder + "upd" shows, so it replaces {tmp} as it
        // stands.
        expected.replace("{tmp}", folder).replace("{work}", run.workDir());
        EXPECT_EQ(run.statusTexts.filter("Spawn "), QStringList({"Spawn " + expected}));
        EXPECT_EQ(recorder.program, folder + "upd");
        EXPECT_TRUE(QFileInfo(recorder.program).isExecutable());
        EXPECT_FALSE(QFileInfo::exists(folder + "wusetup.cab"));
        EXPECT_EQ(recorder.folder, QDir::currentPath());
        // The hand-over settings lie in the update folder, never in the documents folder of the
        // home.
        EXPECT_TRUE(ReadAll(folder + "WUPDATE.INI").contains("LOGFILENAME="));
        EXPECT_FALSE(QFileInfo::exists(h.workDir() + "/Documents/WUPDATE.INI"));
    }
}

TEST_F(Actions, DoUpdateRunsEveryStepAndHandsOver) {
    // With UseWinTempDir the update folder is made below TMPDIR, here inside the harness's
    // temporary folder.
    qputenv("TMPDIR", h.tempDir().toUtf8());
    h.engine.UseWinTempDir = true;
    h.engine.UpdateUpdate = wuuSilent;
    h.engine.OnAppRestart = [](QObject*, bool& allow) { allow = true; };
    int successes = 0;
    h.engine.OnSuccess = [&](QObject*) { ++successes; };
    // a.dat is a component and waits for upd in the update folder; b.dat is not and goes straight
    // to the target folder.
    QString text = "[update]\r\nunconditional=1\r\n[application]\r\nappupdate=1\r\n"
                   "appname={work}/tessalune\r\nappcomps=a.dat\r\n[files]\r\ncount=2\r\n"
                   "[file1]\r\nurl={srv}/a.dat\r\ntargetdir={work}/target/\r\n"
                   "[file2]\r\nurl={srv}/b.dat\r\ntargetdir={work}/target/\r\n";
    text.replace("{srv}", server->url("/files")).replace("{work}", h.workDir());
    server->putFile("update.inf", text.toUtf8());
    h.engine.URL = server->url("/files/update.inf");

    EXPECT_EQ(h.engine.DoUpdate(false), 0);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(ReadAll(h.targetDir() + "b.dat"), "new b");
    // The component waits for upd in the update's folder, named in the hand-over with the
    // digest it had when it arrived; the data file is placed already.
    EXPECT_EQ(ReadAll(engine.arguments.value(4) + "a.dat"), "new a");
    EXPECT_TRUE(
        ReadAll(engine.arguments.value(4) + "WUPDATE.INI")
            .contains("a.dat=" +
                      QCryptographicHash::hash("new a", QCryptographicHash::Sha256).toHex()));
    // Only the components follow the folder in the hand-over.
    EXPECT_EQ(engine.arguments.mid(5), QStringList({"a.dat"}));
    EXPECT_EQ(engine.terminations, 1);
    EXPECT_EQ(h.logLines().value(0),
              "[968] Start update : Non threaded update --------------------------- (Status:0) "
              "(Error:0)");

    // The same on a worker thread: the end and the restart on the main thread.
    engine.program.clear();
    bool done = false;
    h.engine.OnThreadUpdateDone = [&](QObject*) { done = true; };
    // Returns at once; Threaded stays true until the worker has finished and the main thread has
    // run the end and the restart.
    h.engine.DoThreadUpdate(false);
    EXPECT_TRUE(h.engine.Threaded());
    ASSERT_TRUE(WaitUntil([&] { return done && !h.engine.Threaded(); }));
    EXPECT_EQ(successes, 2);
    EXPECT_TRUE(engine.startedOnMainThread);
    EXPECT_EQ(engine.terminations, 2);
    const QStringList lines = h.logLines();
    EXPECT_TRUE(lines.contains(
        "[968] Start update : Threaded update --------------------------- (Status:0) (Error:0)"));
    const auto done960 = lines.indexOf("[960] Threaded update execution done (Status:0) (Error:0)");
    const auto restart961 =
        lines.indexOf("[961] Restart after threaded update (Status:0) (Error:0)");
    EXPECT_GE(done960, 0);
    // The restart must be logged right after the worker reports it is done, with no line between
    // them.
    EXPECT_EQ(restart961, done960 + 1);
    EXPECT_EQ(&person, h.engine.Person());
}

// A refused question ends the run before any download: -1, no updater, no 948 line.
TEST_F(Actions, DoUpdateStopsWhenTheQuestionIsRefused) {
    qputenv("TMPDIR", h.tempDir().toUtf8());
    h.engine.UseWinTempDir = true;
    h.engine.UpdateUpdate = wuuSilent;
    QString text = "[update]\r\nunconditional=1\r\n[application]\r\nappupdate=1\r\n"
                   "appname=tessalune\r\nappcomps=a.dat\r\n[action]\r\nquery=Actualizar?\r\n"
                   "[files]\r\ncount=1\r\n[file1]\r\nurl={srv}/a.dat\r\n";
    text.replace("{srv}", server->url("/files"));
    server->putFile("refused.inf", text.toUtf8());
    h.engine.URL = server->url("/files/refused.inf");
    person = ScriptedPerson({false});
    EXPECT_EQ(h.engine.DoUpdate(false), -1);
    EXPECT_FALSE(h.engine.AppClose());
    EXPECT_FALSE(QFileInfo::exists(h.tempDir() + "a.dat"));
    EXPECT_TRUE(engine.program.isEmpty());
    EXPECT_TRUE(h.logLines().filter("[948]").isEmpty());
}

} // namespace
