// tessalune-update run as a publisher would run it, against loopback HTTP, FTP and SSH servers:
// its printed report lines, its last line and its exit status.
#include "EngineHarness.h"
#include "TestServers.h"
#include "ToolRun.h"

#include "selfupdate/engine/ProgramUpdateConfig.h"
#include "support/SshServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef TESSALUNE_UPDATE_TOOL
#error "TESSALUNE_UPDATE_TOOL must name the tessalune-update executable"
#endif

using namespace enginetest;
using namespace updatecli_test;

namespace {

// Fixture whose HTTP and FTP servers are started once for the whole suite and shared by every
// test; each test gets its own temporary folder, work, used as the tool's working directory.
class UpdateTool : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        http = new HttpServer();
        ASSERT_TRUE(http->start());
        // localversion names the running test executable. It carries no version record, so the
        // tool reads it as 65535.65535.65535.65535; 9.9 is then not newer and a default check says
        // no, while vcAlways turns the verdict to yes.
        http->putFile("newer.inf", "[update]\nnewversion=9.9\nlocalversion=" +
                                       QCoreApplication::applicationFilePath().toUtf8() + "\n");
        http->putFile("same.inf", "[update]\nnewversion=1.0.0.0\nlocalversion=" +
                                      QCoreApplication::applicationFilePath().toUtf8() + "\n");
        // 10000 bytes for fetch to download; the fetch test compares them byte for byte.
        http->putFile("payload.bin", QByteArray(10000, 'x'));
        ftp = new FtpServer();
        // FTP account pub with password pw; the control file sits under upd/, matching the
        // FTPDirectory setting in the FTP case below.
        ASSERT_TRUE(ftp->start("pub", "pw"));
        ftp->putFile("upd/TestWU.INF", "[update]\nnewversion=2.0\nlocalversion=/nonexistent\n");
    }
    // Pointers are reset after deletion so no later use can reach a deleted server.
    static void TearDownTestSuite() {
        delete http;
        delete ftp;
        http = nullptr;
        ftp = nullptr;
    }

    QTemporaryDir work;
    static HttpServer* http;
    static FtpServer* ftp;
};

HttpServer* UpdateTool::http = nullptr;
FtpServer* UpdateTool::ftp = nullptr;

// Compares the whole standard output line by line, two 949 lines included; any added, dropped or
// reworded report line fails it.
TEST_F(UpdateTool, CheckPrintsEveryReportAndTheVerdict) {
    const QString newer = http->url("/files/newer.inf");
    const QString exe = QCoreApplication::applicationFilePath();
    const ToolRun run = RunTool({"check", newer}, work.path());
    // Status 1 is the tool's answer for "no new version", not a failure of the run.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString(); // this test carries no version record
    EXPECT_EQ(run.out, (QStringList{
                           "[918] Checking for Internet connection (Status:3) (Error:0)",
                           "[921] Found open Internet connection (Status:3) (Error:0)",
                           "[915] Download : " + newer + " (Status:3) (Error:0)",
                           "[926] Update control file found (Status:3) (Error:0)",
                           "[933] Version based update found (Status:3) (Error:0)",
                           "[979] Check versions (Status:3) (Error:0)",
                           "[944] Version check : Version compare of " + exe +
                               ":65535.65535.65535.65535 with 9.9:9.9.0.0 (Status:3) (Error:0)",
                           "[930] No new version found (Status:4) (Error:0)",
                           "[949] Closed Internet connection (Status:3) (Error:0)",
                           "[949] Closed Internet connection (Status:3) (Error:0)",
                           QString::fromUtf8("nova versão: não"),
                       }));
}

// Each case runs the tool once with its own arguments. Status 0 means a new version, 1 no new
// version or a failed transfer, and 2 an argument or setting error.
TEST_F(UpdateTool, VerdictsAndExitStatuses) {
    const QString ftpPort = QString::number(ftp->port());
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        // Empty means the tool must print nothing on standard output, which holds for errors
        // caught before any connection is made.
        QString lastLine;
        const char* error; // expected in standard error
    };
    const std::vector<Case> cases = {
        {"newer with vcAlways",
         {"check", http->url("/files/newer.inf"), "--set", "VersionCheck=vcAlways"},
         0,
         QString::fromUtf8("nova versão: sim"),
         ""},
        {"no control file",
         {"check", http->url("/status/404")},
         1,
         QString::fromUtf8("nova versão: não"),
         ""},
        {"over FTP",
         {"check", "ftp://127.0.0.1/upd/TestWU.INF", "--set", "UpdateType=ftpUpdate", "--set",
          "Host=127.0.0.1", "--set", "Port=" + ftpPort, "--set", "UserID=pub", "--set",
          "Password=pw", "--set", "FTPDirectory=upd", "--set", "FTPPassive=true", "--set",
          "VersionCheck=vcAlways"},
         0,
         QString::fromUtf8("nova versão: sim"),
         ""},
        {"FTP without a host",
         {"check", "ftp://127.0.0.1/TestWU.INF", "--set", "UpdateType=ftpUpdate"},
         2,
         "[921] Found open Internet connection (Status:3) (Error:0)",
         "Não foi indicado nenhum servidor."},
        {"unknown property",
         {"check", "http://127.0.0.1:1/x", "--set", "Colour=blue"},
         2,
         {},
         "propriedade desconhecida: Colour"},
        {"bad enumeration",
         {"check", "http://127.0.0.1:1/x", "--set", "UpdateType=mail"},
         2,
         {},
         "valor inválido \"mail\""},
        {"missing URL", {"check"}, 2, {}, "check precisa de um URL"},
        {"unknown command", {"publicar", "x"}, 2, {}, "comando desconhecido: publicar"},
        {"unknown option", {"check", "x", "--verbose"}, 2, {}, "opção desconhecida: --verbose"},
        {"no command", {}, 2, {}, "Experimente 'tessalune-update --help'."},
        {"fetch without folder",
         {"fetch", "http://127.0.0.1:1/x"},
         2,
         {},
         "fetch precisa de um URL e de uma PASTA"},
    };
    // SCOPED_TRACE adds the case name to every failure inside the loop body.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(c.arguments, work.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // ASSERT_FALSE stops the whole test, not just this case, when a case that expects a last
        // line prints nothing.
        if (!c.lastLine.isEmpty()) {
            ASSERT_FALSE(run.out.isEmpty());
            EXPECT_EQ(run.out.last(), c.lastLine);
        } else {
            EXPECT_EQ(run.out, QStringList());
        }
        EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
    }
}

// The relative folder is resolved against the working directory work.path(), and the saved file
// takes its name from the URL path with the query ?v=2 dropped: payload.bin.
TEST_F(UpdateTool, FetchIntoARelativeFolder) {
    const QString url = http->url("/files/payload.bin?v=2");
    const ToolRun run = RunTool({"fetch", url, "downloads/here"}, work.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString target = work.path() + "/downloads/here/payload.bin";
    EXPECT_EQ(ReadAll(target), QByteArray(10000, 'x'));
    // The progress line comes after the connection is closed: 10000 of 10000 bytes written to the
    // absolute target path.
    EXPECT_EQ(run.out, (QStringList{"[918] Checking for Internet connection (Status:3) (Error:0)",
                                    "[921] Found open Internet connection (Status:3) (Error:0)",
                                    "[915] Download : " + url + " (Status:3) (Error:0)",
                                    "[949] Closed Internet connection (Status:3) (Error:0)",
                                    "[949] Closed Internet connection (Status:3) (Error:0)",
                                    "progresso: " + target + " 10000/10000 bytes"}));

    // An HTTP 404 makes fetch end with status 1 and report 916, carrying 404 as its error number.
    const ToolRun missing = RunTool({"fetch", http->url("/status/404"), "out"}, work.path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.contains("[916] Http status : 404 (Status:6) (Error:404)"));
}

// With fileUpdate the control file is read from disk. unconditional=1 gives a new version with no
// version comparison, so status 0 and a yes verdict follow even without any newversion line.
TEST_F(UpdateTool, LocalControlFileByRelativePath) {
    WriteAll(work.path() + "/site/TestWU.INF", "[update]\nunconditional=1\n[files]\ncount=1\n");
    const ToolRun run =
        RunTool({"check", "site/TestWU.INF", "--set", "UpdateType=fileUpdate"}, work.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_FALSE(run.out.isEmpty());
    // The relative path given on the command line is reported as an absolute path under the
    // working directory.
    EXPECT_EQ(run.out.first(),
              "[915] Download : " + work.path() + "/site/TestWU.INF (Status:3) (Error:0)");
    EXPECT_EQ(run.out.last(), QString::fromUtf8("nova versão: sim"));
}

// A server that keeps a transfer alive with a byte now and then never trips the receive
// time-out; the check as a whole still ends by the program's deadline, with its report line,
// its verdict and its exit status, and leaves no file behind.
TEST_F(UpdateTool, CheckEndsByTheProgramsDeadlineWhateverTheServerDoes) {
    // The header promises 1000 body bytes but only 100 single-byte parts follow, so the body never
    // completes and only the check's overall deadline ends the transfer.
    QList<ScriptedServer::Part> parts{{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n"}};
    for (int i = 0; i < 100; ++i)
        parts.append({"x", 400});
    ScriptedServer trickle(parts, ScriptedServer::End::Close);
    const QString url = trickle.url("/wuTestWU/TestWU.INF");
    QTemporaryDir tmp;
    // RunTool's default environment is read when it is called, so the tool inherits this TMPDIR;
    // it is unset again once the run has ended.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    QElapsedTimer clock;
    clock.start();
    const ToolRun run = RunTool({"check", url}, work.path());
    const qint64 elapsed = clock.elapsed();
    qunsetenv("TMPDIR");
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.out, (QStringList{
                           "[918] Checking for Internet connection (Status:3) (Error:0)",
                           "[921] Found open Internet connection (Status:3) (Error:0)",
                           "[915] Download : " + url + " (Status:3) (Error:0)",
                           "[976] System error : Timeout was reached (Status:1) (Error:28)",
                           "[925] Update control file not found (Status:2) (Error:0)",
                           "[949] Closed Internet connection (Status:3) (Error:0)",
                           "[949] Closed Internet connection (Status:3) (Error:0)",
                           QString::fromUtf8("nova versão: não"),
                       }));
    // Window around the program's deadline: no more than 500 ms early, and up to 3000 ms late to
    // cover process start and shutdown.
    EXPECT_GE(elapsed, selfupdate::kProgramCheckTimeOutMs - 500);
    EXPECT_LE(elapsed, selfupdate::kProgramCheckTimeOutMs + 3000);
    // The temporary folder must hold no file after the time-out, so a half-downloaded control file
    // is removed.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList());
}

// check and fetch over an sftp:// address against a real OpenSSH server (needs root).
TEST(UpdateToolSftp, CheckAndFetchOverSftp) {
    using testing_support::SshServer;
    // Without a usable OpenSSH server, the reason why is reported and the test is skipped.
    if (!SshServer::unavailableReason().isEmpty())
        GTEST_SKIP() << SshServer::unavailableReason().toStdString();
    SshServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ASSERT_TRUE(
        server.putFile("upd/TestWU.INF", "[update]\nnewversion=2.0\nlocalversion=/nonexistent\n"));
    ASSERT_TRUE(server.putFile("upd/tabela.dat", QByteArray(10000, 't')));
    QTemporaryDir work;
    // The server's key is remembered in the tool's configuration folder: a private one.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path() + "/config"));
    const QStringList settings = {"--set", "UpdateType=sftpUpdate",
                                  "--set", "Host=127.0.0.1",
                                  "--set", "Port=" + QString::number(server.port()),
                                  "--set", "UserID=" + server.user(),
                                  "--set", "Password=" + server.password(),
                                  "--set", "FTPDirectory=/upd/"};
    // Opening lines common to both sftp runs, up to the successful session.
    const QStringList connect = {
        "[918] Checking for Internet connection (Status:3) (Error:0)",
        "[921] Found open Internet connection (Status:3) (Error:0)",
        "[923] Connect to host : 127.0.0.1 (Status:3) (Error:0)",
        "[986] Succesfull SFTP session (Status:3) (Error:0)",
    };
    const QStringList stop = {"[949] Closed Internet connection (Status:3) (Error:0)",
                              "[949] Closed Internet connection (Status:3) (Error:0)"};

    const QString control = "sftp://127.0.0.1/upd/TestWU.INF";
    const ToolRun check = RunTool(
        QStringList{"check", control, "--set", "VersionCheck=vcAlways"} + settings, work.path());
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    // Only the first seven lines and the last are compared, since the version-compare lines in
    // between depend on the control file; at least eight lines keeps the last apart from those
    // seven.
    ASSERT_GE(check.out.size(), 8);
    const QStringList checked =
        connect + QStringList{"[915] Download : " + control + " (Status:3) (Error:0)",
                              "[974] Change FTP directory to : /upd/ (Status:3) (Error:0)",
                              "[926] Update control file found (Status:3) (Error:0)"};
    EXPECT_EQ(check.out.mid(0, 7), checked);
    EXPECT_EQ(check.out.last(), QString::fromUtf8("nova versão: sim"));

    // The folder in the URL, any/where, is not used: the tool changes to FTPDirectory /upd/ and
    // fetches tabela.dat from there, the only place the file exists.
    const QString file = "sftp://127.0.0.1/any/where/tabela.dat";
    const ToolRun fetch = RunTool(QStringList{"fetch", file, "downloads"} + settings, work.path());
    EXPECT_EQ(fetch.exitCode, 0) << fetch.err.toStdString();
    const QString target = work.path() + "/downloads/tabela.dat";
    EXPECT_EQ(ReadAll(target), QByteArray(10000, 't'));
    const QStringList fetched =
        connect +
        QStringList{"[915] Download : " + file + " (Status:3) (Error:0)",
                    "[974] Change FTP directory to : /upd/ (Status:3) (Error:0)"} +
        stop + QStringList{"progresso: " + target + " 10000/10000 bytes"};
    EXPECT_EQ(fetch.out, fetched);
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
