// FTP connection and transfers against a real loopback FTP server with a user, a password
// and a folder: every path's log lines and the files that arrive.
#include "EngineHarness.h"
#include "LogMatch.h"
#include "TestServers.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace enginetest;
using selfupdate::TUpdateEngine;

namespace {

// The lines every FTP case logs first, before its own lines.
const QStringList kConnect = {
    "[918] Checking for Internet connection (Status:3) (Error:0)",
    "[921] Found open Internet connection (Status:3) (Error:0)",
    "[923] Connect to host : 127.0.0.1 (Status:3) (Error:0)",
};
// The closing lines every case logs last; the Internet connection is reported closed twice.
const QStringList kStop = {
    "[954] Closed FTP connection (Status:3) (Error:0)",
    "[949] Closed Internet connection (Status:3) (Error:0)",
    "[949] Closed Internet connection (Status:3) (Error:0)",
};

// One FTP server serves the whole suite with user upd and password pw; each test builds its own
// harness.
class FtpTransfer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new FtpServer();
        ASSERT_TRUE(server->start("upd", "pw"));
        // app.bin is 9000 bytes in pub, second.bin is also in pub, and top.bin sits in the login
        // folder.
        server->putFile("pub/app.bin", QByteArray(9000, 'p'));
        server->putFile("pub/second.bin", QByteArray("second"));
        server->putFile("top.bin", QByteArray(100, 't'));
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    // Sets FTP mode, the loopback host, the server's port and the right credentials. The app.ini
    // address is never put on the server.
    static void Configure(TUpdateEngine& engine) {
        engine.UpdateType = selfupdate::ftpUpdate;
        engine.Host = "127.0.0.1";
        engine.Port = server->port();
        engine.UserID = "upd";
        engine.Password = "pw";
        engine.URL = "ftp://127.0.0.1/pub/app.ini";
    }

    static FtpServer* server;
};

FtpServer* FtpTransfer::server = nullptr;

struct FtpCase {
    const char* name;
    bool passive;
    const char* folder;
    const char* file;
    bool answer;
    QByteArray arrives; // empty: nothing arrives
    QStringList lines;  // between connecting and stopping
};

// Traced: passive and active modes log the same lines. The login folder (empty folder) logs no 974
// line. A missing folder adds a 975 line with Error 8. A missing file runs through 925, 946, the
// server's 550 text and 917, and nothing arrives.
TEST_F(FtpTransfer, EveryPathReportsItsLines) {
    const std::vector<FtpCase> cases = {
        {"passive, in a folder",
         true,
         "pub",
         "app.bin",
         true,
         QByteArray(9000, 'p'),
         {"[915] Download : app.bin (Status:3) (Error:0)",
          "[974] Change FTP directory to : pub (Status:3) (Error:0)"}},
        {"active, in a folder",
         false,
         "pub",
         "app.bin",
         true,
         QByteArray(9000, 'p'),
         {"[915] Download : app.bin (Status:3) (Error:0)",
          "[974] Change FTP directory to : pub (Status:3) (Error:0)"}},
        {"the login folder",
         true,
         "",
         "top.bin",
         true,
         QByteArray(100, 't'),
         {"[915] Download : top.bin (Status:3) (Error:0)"}},
        {"a folder that does not exist",
         true,
         "missing",
         "app.bin",
         false,
         {},
         {"[915] Download : app.bin (Status:3) (Error:0)",
          "[974] Change FTP directory to : missing (Status:3) (Error:0)",
          "[975] Cannot change FTP directory to : missing (Status:3) (Error:8)"}},
        {"a file that does not exist",
         true,
         "pub",
         "nothing.bin",
         false,
         {},
         {"[915] Download : nothing.bin (Status:3) (Error:0)",
          "[974] Change FTP directory to : pub (Status:3) (Error:0)",
          "[925] Update control file not found (Status:11) (Error:78)",
          "[946] Cannot download update file : nothing.bin (Status:13) (Error:78)",
          "[976] System error : 550 /pub/nothing.bin is not retrievable. (Status:1) (Error:78)",
          "[917] File not found : nothing.bin (Status:2) (Error:1)"}},
    };
    for (const FtpCase& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        Configure(h.engine);
        // Each case sets its transfer mode and folder before connecting.
        h.engine.FTPPassive = c.passive;
        h.engine.FTPDirectory = c.folder;
        ASSERT_EQ(h.engine.StartConnection(), 0);
        // FTPConnect only follows StartConnection. URLGetFile then takes the connection handle, a
        // bare file name and the target folder.
        ASSERT_EQ(h.engine.FTPConnect(), 0);
        EXPECT_EQ(h.engine.URLGetFile(h.engine.HintConnect(), c.file, h.targetDir(), false),
                  c.answer);
        h.engine.StopConnection();
        // CompareLines returns an empty string when the whole log matches the expected lines.
        EXPECT_EQ(CompareLines(kConnect + c.lines + kStop, h.logLines()), QString());
        const QString target = h.targetDir() + c.file;
        if (c.arrives.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(target));
        else
            EXPECT_EQ(ReadAll(target), c.arrives);
        // No temporary file may stay behind, whether the transfer worked or not.
        EXPECT_EQ(h.leftoverTempFiles(), QStringList());
    }
}

// Two connections on one engine. Within a connection the folder change is logged only before the
// first file. A new connection changes it again, so the collected log is the same block twice.
TEST_F(FtpTransfer, FolderIsChangedOncePerConnection) {
    EngineHarness h;
    Configure(h.engine);
    h.engine.FTPDirectory = "pub";
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(h.engine.StartConnection(), 0);
        ASSERT_EQ(h.engine.FTPConnect(), 0);
        EXPECT_TRUE(h.engine.URLGetFile(h.engine.HintConnect(), "app.bin", h.targetDir(), false));
        EXPECT_TRUE(
            h.engine.URLGetFile(h.engine.HintConnect(), "second.bin", h.targetDir(), false));
        h.engine.StopConnection();
    }
    const QStringList once = kConnect +
                             QStringList{
                                 "[915] Download : app.bin (Status:3) (Error:0)",
                                 "[974] Change FTP directory to : pub (Status:3) "
                                 "(Error:0)",
                                 "[915] Download : second.bin (Status:3) (Error:0)",
                             } +
                             kStop;
    EXPECT_EQ(CompareLines(once + once, h.logLines()), QString());
    // The second file of the second round arrives whole.
    EXPECT_EQ(ReadAll(h.targetDir() + "second.bin"), QByteArray("second"));
}

// The check fails at login, so no 915 download line appears: only the connect lines, the server's
// 530 text with Error 67, and the closing lines.
TEST_F(FtpTransfer, WrongPasswordFailsTheConnectionAndTheCheck) {
    EngineHarness h;
    Configure(h.engine);
    h.engine.Password = "wrong";
    EXPECT_FALSE(h.engine.NewVersionAvailable(false));
    const QStringList lines = h.logLines();
    const QStringList expected =
        kConnect +
        QStringList{"[976] System error : 530 Authentication failed. (Status:1) "
                    "(Error:67)"} +
        kStop;
    EXPECT_EQ(CompareLines(expected, lines), QString());
}

// newversion=9.0 against a localversion path that does not exist, with vcAlways, makes the check
// find a new version.
TEST_F(FtpTransfer, VersionCheckReadsTheControlFileOverFtp) {
    server->putFile("pub/TestWU.INF", "[update]\r\nunconditional=\r\nnewversion=9.0\r\n"
                                      "localversion=/nonexistent/app\r\n");
    EngineHarness h;
    Configure(h.engine);
    h.engine.URL = "ftp://127.0.0.1/pub/TestWU.INF";
    h.engine.FTPDirectory = "pub";
    h.engine.VersionCheck = selfupdate::vcAlways;
    EXPECT_TRUE(h.engine.NewVersionAvailable(false));
    // The 915 line shows the full ftp address, while 974 shows only the folder.
    const QStringList expected =
        kConnect +
        QStringList{
            "[915] Download : ftp://127.0.0.1/pub/TestWU.INF (Status:3) (Error:0)",
            "[974] Change FTP directory to : pub (Status:3) (Error:0)",
            "[926] Update control file found (Status:3) (Error:0)",
            "[933] Version based update found (Status:3) (Error:0)",
            "[979] Check versions (Status:3) (Error:0)",
            "[929] New version found : 9.0 (Status:5) (Error:0)",
        } +
        kStop;
    EXPECT_EQ(CompareLines(expected, h.logLines()), QString());
    EXPECT_EQ(h.leftoverTempFiles(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(h.tempDir() + "TestWU.INF")); // deleted by StopConnection
}

// Both ftp and sftp modes throw EngineError with "No host specified" when Host is left unset.
// ADD_FAILURE catches the case where the call returns instead.
TEST(FtpHost, MissingHostIsAConfigurationError) {
    for (const auto type : {selfupdate::ftpUpdate, selfupdate::sftpUpdate}) {
        EngineHarness h;
        h.engine.UpdateType = type;
        h.engine.URL = "ftp://127.0.0.1/x.inf";
        try {
            h.engine.NewVersionAvailable(false);
            ADD_FAILURE() << "no error raised";
        } catch (const selfupdate::EngineError& error) {
            EXPECT_STREQ(error.what(), "No host specified");
        }
    }
}

} // namespace
