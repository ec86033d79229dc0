// The engine over SFTP against a real OpenSSH server on loopback: connection and login, the
// remote folder and path rule, missing files, refused passwords, a wrong port, cancel during a
// large file, the remembered host key and a whole version check. Needs root (sshd and its test
// account); skips otherwise.
#include "EngineHarness.h"
#include "LogMatch.h"
#include "TestServers.h"

#include "selfupdate/engine/PersonInterface.h"
#include "support/SshServerFixture.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <type_traits>
#include <utility>

using namespace enginetest;
using selfupdate::TUpdateEngine;
using testing_support::AcceptsConnections;
using testing_support::NoiseBytes;
using testing_support::SshServer;

namespace {

// The three reports that open every connection attempt, in this order; each test puts them first
// when it compares the engine's whole log with CompareLines.
const QStringList kConnect = {
    "[918] Checking for Internet connection (Status:3) (Error:0)",
    "[921] Found open Internet connection (Status:3) (Error:0)",
    "[923] Connect to host : 127.0.0.1 (Status:3) (Error:0)",
};
// Logged once login has succeeded; the expected logs put it straight after kConnect only where
// FTPConnect returns 0.
const QString kSession = "[986] Succesfull SFTP session (Status:3) (Error:0)";
// The general failure line. It follows a more specific [980] line for a refused password or a
// changed host key. It stands alone for waNever, a silent server and a handshake refused by
// whatever answers on port 21.
const QString kCannotStart =
    "[980] Cannot connect to SFTP host : Cannot start SSH session (Status:3) (Error:5)";
// No "[954] Closed FTP connection": that report belongs to FTP.
const QStringList kStop = {
    "[949] Closed Internet connection (Status:3) (Error:0)",
    "[949] Closed Internet connection (Status:3) (Error:0)",
};

// Copies NoiseBytes into a QByteArray of exactly the same length; the cast is needed because
// std::string sizes are size_t while QByteArray takes qsizetype.
QByteArray Bytes(std::size_t size, unsigned seed) {
    const std::string noise = NoiseBytes(size, seed);
    return QByteArray(noise.data(), static_cast<qsizetype>(noise.size()));
}

// Whether the engine offers the one-call update; the test of it over SFTP waits for it.
template <typename Engine>
concept RunsWholeUpdates = requires(Engine& engine) {
    // The requirement is only checked at compile time, never run: it holds just when
    // DoUpdate(false) is a valid call on the engine type.
    engine.DoUpdate(false);
};

// Chosen by the engine's offer, so the call compiles before DoUpdate exists.
template <typename Engine>
requires RunsWholeUpdates<Engine>
void RunWholeUpdate(Engine& engine) {
    // Picked over the unconstrained overload below whenever the concept holds, because the more
    // constrained template wins overload resolution.
    engine.DoUpdate(false);
}
// Does nothing. It exists so that RunWholeUpdate(h.engine) still compiles when the engine has no
// DoUpdate.
template <typename Engine>
void RunWholeUpdate(Engine&) {}

// A TCP port that accepts connections (the kernel completes them) and never says a word.
class SilentListener {
public:
    // Binding to port 0 lets the kernel choose a free loopback port, and getsockname reads it
    // back. If any of socket, bind, listen or getsockname fails, port_ stays 0, and the test
    // checks for that with ASSERT_NE.
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // In and out for getsockname: it holds the size of address going in and the size written
        // coming out.
        socklen_t length = sizeof address;
        // The backlog of 4 lets the kernel complete TCP handshakes without accept ever being
        // called. The engine's connect therefore succeeds, but no byte of the SSH exchange ever
        // arrives.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    // The listener alone owns the socket; closing it here stops the listening when the test's
    // scope ends.
    ~SilentListener() { ::close(fd_); }
    // Copying is deleted because two copies would close the same descriptor.
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    // 0 means the socket could not be set up.
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class SftpEngine : public testing_support::SshServerFixture {
protected:
    // The base SetUp may skip when the server cannot run, or may fail. Returning then leaves the
    // environment untouched for a test that will not run.
    void SetUp() override {
        SshServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The remembered host key lives in the user's configuration folder: a private one.
        ASSERT_TRUE(config_.isValid());
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()).constData(), 1);
    }

    // Points an engine at the fixture's server with working credentials. Tests then change one
    // field (Port, Password, FTPDirectory, Authenticate) to provoke one case. The folders in URL
    // are not where files are fetched from: FTPDirectory decides that, as the fetch cases show.
    static void Configure(TUpdateEngine& engine) {
        engine.UpdateType = selfupdate::sftpUpdate;
        engine.Host = "127.0.0.1";
        engine.Port = server().port();
        engine.UserID = server().user();
        engine.Password = server().password();
        engine.URL = "sftp://127.0.0.1/wuTestWU/TestWU.INF";
    }

    // The engine's remembered state, including the host key, inside the private XDG_CONFIG_HOME
    // set in SetUp.
    QString stateFile() const { return config_.path() + "/tessalune-update.ini"; }
    // The expected form is "SftpHostKey=host:port key", with the port and key text taken from the
    // running server.
    QString rememberedLine() const {
        return QStringLiteral("SftpHostKey=127.0.0.1:%1 %2")
            .arg(server().port())
            .arg(server().hostKeyText());
    }

    // Lives as long as the fixture, so each test starts with no remembered host key.
    QTemporaryDir config_;
};

// One row of the table-driven fetch test: what the server holds, what URLGetFile should return and
// what the log should say.
struct FetchCase {
    const char* name;
    const char* folder; // FTPDirectory
    const char* url;
    const char* serverPath; // where the file is; empty: nowhere
    std::size_t size;
    // The expected return value of URLGetFile.
    bool answer;
    QStringList lines; // between the session and the stop
};

TEST_F(SftpEngine, FetchesByFileNameFromTheConfiguredFolder) {
    const QString missing = "[917] File not found : sftp://127.0.0.1/x/y/missing.zip (Status:2) "
                            "(Error:1)";
    // The x/y folders in the address are never used: only the file name is taken from the URL and
    // looked for in FTPDirectory, or at the root when that is empty. A missing file logs a system
    // error [976] and then [917]; a missing folder logs only [975].
    const std::vector<FetchCase> cases = {
        {"no folder: the root",
         "",
         "sftp://127.0.0.1/x/y/root.bin",
         "root.bin",
         10000,
         true,
         {"[915] Download : sftp://127.0.0.1/x/y/root.bin (Status:3) (Error:0)"}},
        {"the folder, not the address's folders",
         "/pub/",
         "sftp://127.0.0.1/x/y/app.zip",
         "pub/app.zip",
         70001,
         true,
         {"[915] Download : sftp://127.0.0.1/x/y/app.zip (Status:3) (Error:0)",
          "[974] Change FTP directory to : /pub/ (Status:3) (Error:0)"}},
        {"a folder without its slash",
         "pub",
         "app2.zip",
         "pub/app2.zip",
         4096,
         true,
         {"[915] Download : app2.zip (Status:3) (Error:0)",
          "[974] Change FTP directory to : pub (Status:3) (Error:0)"}},
        {"a missing file",
         "/pub/",
         "sftp://127.0.0.1/x/y/missing.zip",
         "",
         0,
         false,
         {"[915] Download : sftp://127.0.0.1/x/y/missing.zip (Status:3) (Error:0)",
          "[974] Change FTP directory to : /pub/ (Status:3) (Error:0)",
          "[976] System error : Remote file not found (Status:1) (Error:78)", missing}},
        {"a missing folder",
         "/nowhere",
         "sftp://127.0.0.1/x/y/app.zip",
         "",
         0,
         false,
         {"[915] Download : sftp://127.0.0.1/x/y/app.zip (Status:3) (Error:0)",
          "[974] Change FTP directory to : /nowhere (Status:3) (Error:0)",
          "[975] Cannot change FTP directory to : /nowhere (Status:3) (Error:8)"}},
    };
    // Raised for every case, so no two cases serve the same bytes.
    unsigned seed = 1;
    for (const FetchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Bytes(c.size, seed++);
        // An empty serverPath places nothing on the server, which gives the not-found cases.
        if (*c.serverPath) {
            ASSERT_TRUE(server().putFile(c.serverPath, bytes));
        }
        // A fresh harness for each case, so neither the log nor the target folder carries over
        // from the case before.
        EngineHarness h;
        Configure(h.engine);
        h.engine.FTPDirectory = c.folder;
        // -1 stands for "no progress report seen"; a failed fetch may leave both values that way.
        long lastPosition = -1;
        long shownSize = -1;
        h.engine.OnFileProgress = [&](QObject*, const QString&, long pos, long size) {
            lastPosition = pos;
            shownSize = size;
        };
        // StartConnection and FTPConnect must come before URLGetFile; HintConnect hands over the
        // session that FTPConnect opened.
        ASSERT_EQ(h.engine.StartConnection(), 0);
        ASSERT_EQ(h.engine.FTPConnect(), 0);
        EXPECT_EQ(h.engine.URLGetFile(h.engine.HintConnect(), c.url, h.targetDir(), false),
                  c.answer);
        h.engine.StopConnection();
        // The tests expect an empty QString when the log matches exactly.
        EXPECT_EQ(CompareLines(kConnect + QStringList{kSession} + c.lines + kStop, h.logLines()),
                  QString());
        const QString target = h.targetDir() + QFileInfo(QString(c.url)).fileName();
        if (c.answer) {
            EXPECT_EQ(ReadAll(target), bytes);
            // The remote size is the total of the progress.
            EXPECT_EQ(shownSize, static_cast<long>(c.size));
            EXPECT_EQ(lastPosition, static_cast<long>(c.size));
        } else {
            // A failed fetch must not create even an empty target file.
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        // Neither a successful nor a failed fetch may leave temporary files behind.
        EXPECT_EQ(h.leftoverTempFiles(), QStringList());
    }
}

// Both files come over one connection, and the folder is changed again before each of them.
TEST_F(SftpEngine, FolderIsTestedBeforeEveryFileInBlocksOf4096Bytes) {
    ASSERT_TRUE(server().putFile("pub/a.bin", Bytes(9000, 7)));
    ASSERT_TRUE(server().putFile("pub/b.bin", Bytes(10, 8)));
    EngineHarness h;
    Configure(h.engine);
    h.engine.FTPDirectory = "/pub";
    std::vector<long> positions;
    h.engine.OnFileProgress = [&](QObject*, const QString&, long pos, long) {
        positions.push_back(pos);
    };
    ASSERT_EQ(h.engine.StartConnection(), 0);
    ASSERT_EQ(h.engine.FTPConnect(), 0);
    EXPECT_TRUE(h.engine.URLGetFile(h.engine.HintConnect(), "a.bin", h.targetDir(), false));
    EXPECT_TRUE(h.engine.URLGetFile(h.engine.HintConnect(), "b.bin", h.targetDir(), false));
    h.engine.StopConnection();
    // Positions count up within each file. The 9000 bytes arrive as 4096, 8192 and then the last
    // 808 bytes, reaching 9000; b.bin's 10 bytes fit in one block and are reported as 10.
    EXPECT_EQ(positions, (std::vector<long>{4096, 8192, 9000, 10}));
    // Two [974] lines, one for each URLGetFile, even though the folder is the same both times.
    EXPECT_EQ(h.logLines().filter("[974] Change FTP directory to : /pub").size(), 2);
}

// A person who answers the login prompt with the given credentials.
class LoginPerson : public selfupdate::PersonInterface {
public:
    LoginPerson(QString user, QString password)
        : user_(std::move(user)), password_(std::move(password)) {}
    // Records the caption and always accepts with the stored credentials; returning true means the
    // person confirmed the login.
    bool AskLogin(const QString& caption, QString& user, QString& password) override {
        captions.append(caption);
        user = user_;
        password = password_;
        return true;
    }
    QStringList captions;

private:
    QString user_;
    QString password_;
};

TEST_F(SftpEngine, LoginComesFromThePersonAndPathsGoInTheCodePage) {
    // One name, two spellings on the server: UTF-8 and the 8-bit Western code page.
    ASSERT_TRUE(server().putFile("pub/Atualiza\xC3\xA7\xC3\xA3o.zip", "utf-8"));
    ASSERT_TRUE(server().putFile("pub/Atualiza\xE7\xE3o.zip", "cp1252"));
    struct Case {
        int codePage;
        QByteArray arrives;
    };
    // The two CodePage values are paired with the spelling each one should reach: 65001 with the
    // UTF-8 file, 1252 with the 8-bit one.
    for (const Case& c : {Case{65001, "utf-8"}, Case{1252, "cp1252"}}) {
        SCOPED_TRACE(c.codePage);
        EngineHarness h;
        Configure(h.engine);
        h.engine.CodePage = c.codePage;
        h.engine.FTPDirectory = "/pub";
        // waAlways makes the engine ask the person even though a password is configured.
        h.engine.Authenticate = selfupdate::waAlways;
        // The check on Password below shows it was overwritten with the person's answer, and the
        // login succeeds only with that answer.
        h.engine.Password = "wrong"; // replaced by the person's answer
        LoginPerson person(server().user(), server().password());
        h.engine.SetPersonInterface(&person);
        ASSERT_EQ(h.engine.StartConnection(), 0);
        ASSERT_EQ(h.engine.FTPConnect(), 0);
        // One prompt for the connection, and its caption names the host.
        EXPECT_EQ(person.captions, QStringList{"Connect to 127.0.0.1"});
        EXPECT_EQ(h.engine.Password, server().password());
        // The program's address is always UTF-8; what reaches the server depends on CodePage.
        const QString url = QString::fromUtf8("sftp://127.0.0.1/x/Atualiza\xC3\xA7\xC3\xA3o.zip");
        EXPECT_TRUE(h.engine.URLGetFile(h.engine.HintConnect(), url, h.targetDir(), false));
        h.engine.StopConnection();
        // The local name is the same in both cases; only the contents show which of the two server
        // files was fetched.
        EXPECT_EQ(ReadAll(h.targetDir() + QString::fromUtf8("Atualiza\xC3\xA7\xC3\xA3o.zip")),
                  c.arrives);
    }
}

TEST_F(SftpEngine, WrongPasswordIsRefusedSeventeenTimesThenReported) {
    EngineHarness h;
    Configure(h.engine);
    h.engine.Password = "not-the-password";
    // The server log's size before connecting, so that only this attempt's lines are counted.
    const qsizetype logged = server().log().size();
    ASSERT_EQ(h.engine.StartConnection(), 0);
    // A failed connect returns -1 and leaves no session for HintConnect to hand out.
    EXPECT_EQ(h.engine.FTPConnect(), -1);
    EXPECT_EQ(h.engine.HintConnect(), nullptr);
    // Adds no line to the log: the expected log has only the two [980] reports.
    h.engine.Error(); // as the version check does: nothing more to say
    h.engine.StopConnection();
    EXPECT_EQ(CompareLines(kConnect +
                               QStringList{"[980] Cannot connect to SFTP host : Authentication "
                                           "failed (username/password) (Status:3) (Error:5)",
                                           kCannotStart} +
                               kStop,
                           h.logLines()),
              QString());
    // Waits for the server to end the session, so the count below is complete.
    ASSERT_TRUE(server().waitForLog("Going to shutdown. Bye.", logged));
    // The attempts are counted in the server's own log, not in the engine's.
    EXPECT_EQ(server().log().mid(logged).count("Failed password for "), 17);
}

TEST_F(SftpEngine, LoginDialogCancelledOrPortLeftAt21) {
    struct LoginCase {
        const char* name;
        selfupdate::TWebAuthenticate authenticate;
        QString failure;
    };
    // With waAuto the engine asks for a login, and the harness engine has no person, so the login
    // is cancelled and [956] is logged instead of [980]. With waNever nobody is asked and the
    // empty password fails.
    const LoginCase logins[] = {
        // waAuto asks; an engine without a person answers "cancel".
        {"asked, cancelled", selfupdate::waAuto,
         "[956] Authentication cancelled (Status:0) (Error:0)"},
        {"not asked: no password to send", selfupdate::waNever, kCannotStart},
    };
    for (const LoginCase& c : logins) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        Configure(h.engine);
        h.engine.Authenticate = c.authenticate;
        // Cleared, so only the person could have supplied a password.
        h.engine.Password.clear();
        ASSERT_EQ(h.engine.StartConnection(), 0);
        EXPECT_EQ(h.engine.FTPConnect(), -1);
        h.engine.StopConnection();
        EXPECT_EQ(CompareLines(kConnect + QStringList{c.failure} + kStop, h.logLines()), QString());
    }
    {
        SCOPED_TRACE("Port left at 21");
        EngineHarness h;
        Configure(h.engine);
        // Port 21 is where FTP listens by default, not the test server.
        h.engine.Port = 21;
        ASSERT_EQ(h.engine.StartConnection(), 0);
        EXPECT_EQ(h.engine.FTPConnect(), -1);
        h.engine.StopConnection();
        // A service answering on 21 fails the handshake instead.
        const QStringList failure =
            AcceptsConnections(21)
                ? QStringList{kCannotStart}
                : QStringList{"[980] Cannot connect to SFTP host : Cannot open socket "
                              "(Status:3) (Error:5)"};
        EXPECT_EQ(CompareLines(kConnect + failure + kStop, h.logLines()), QString());
    }
}

TEST_F(SftpEngine, CancelDuringALargeFileRemovesTheTemporaryFile) {
    // 32 << 20 is 33554432 bytes, far more than the ten 4096-byte blocks read before the cancel.
    ASSERT_TRUE(server().putFile("big.bin", Bytes(32 << 20, 3)));
    EngineHarness h;
    Configure(h.engine);
    long lastPosition = 0;
    h.engine.OnFileProgress = [&](QObject*, const QString&, long pos, long) {
        lastPosition = pos;
        // 40960 is 10 × 4096, the end of the tenth block.
        if (pos == 40960)
            h.engine.Cancel(); // as the progress window's Cancel button does
    };
    ASSERT_EQ(h.engine.StartConnection(), 0);
    ASSERT_EQ(h.engine.FTPConnect(), 0);
    EXPECT_FALSE(h.engine.URLGetFile(h.engine.HintConnect(), "big.bin", h.targetDir(), false));
    EXPECT_TRUE(h.engine.Cancelled());
    // A Cancel from inside the progress report stops the transfer before another block is read.
    EXPECT_EQ(lastPosition, 40960); // no block after the cancel
    EXPECT_FALSE(QFileInfo::exists(h.targetDir() + "big.bin"));
    EXPECT_EQ(h.leftoverTempFiles(), QStringList());
    // Recorded before StopConnection, so the wait below looks only at what the server logs after
    // the close.
    const qsizetype logged = server().log().size();
    h.engine.StopConnection();
    // The log taken after the close holds the cancel report.
    EXPECT_TRUE(h.logLines().contains("[964] Update process cancelled (Status:0) (Error:0)"));
    // Waiting for the server's shutdown line confirms that closing ended the session on the server
    // as well.
    EXPECT_TRUE(server().waitForLog(":11: Going to shutdown. Bye.", logged));
}

TEST_F(SftpEngine, HostKeyIsRememberedAndAChangedOneRefusedBeforeAnyPassword) {
    ASSERT_TRUE(server().putFile("root.bin", "x"));
    {
        SCOPED_TRACE("first connection remembers the key in the engine's own section");
        EngineHarness h;
        Configure(h.engine);
        // The first connection finds no state file and writes the server's key under the engine's
        // default section.
        ASSERT_EQ(h.engine.StartConnection(), 0);
        ASSERT_EQ(h.engine.FTPConnect(), 0);
        h.engine.StopConnection();
        const QString state = QString::fromUtf8(ReadAll(stateFile()));
        EXPECT_TRUE(state.contains("[Software\\Tessalune\\Update]")) << state.toStdString();
        EXPECT_TRUE(state.contains(rememberedLine())) << state.toStdString();
    }
    {
        SCOPED_TRACE("a changed key is refused");
        QTemporaryDir keys;
        // Produces a different key's text in a temporary folder; an empty result means it could
        // not.
        const QString otherKey = SshServer::OtherKeyText(keys.path());
        ASSERT_FALSE(otherKey.isEmpty());
        // Stores that other key for this host and port, as if the server's key had changed since
        // the last connection.
        WriteAll(stateFile(),
                 QStringLiteral("[Software\\Tessalune\\Update]\nSftpHostKey=127.0.0.1:%1 %2\n")
                     .arg(server().port())
                     .arg(otherKey)
                     .toUtf8());
        EngineHarness h;
        Configure(h.engine);
        const qsizetype logged = server().log().size();
        ASSERT_EQ(h.engine.StartConnection(), 0);
        EXPECT_EQ(h.engine.FTPConnect(), -1);
        // With no session, the download is reported as not found, without another [980].
        EXPECT_FALSE(h.engine.URLGetFile(h.engine.HintConnect(), "root.bin", h.targetDir(), false));
        h.engine.StopConnection();
        EXPECT_EQ(
            CompareLines(kConnect +
                             QStringList{"[980] Cannot connect to SFTP host : Host key "
                                         "changed (Status:3) (Error:5)",
                                         kCannotStart,
                                         "[915] Download : root.bin (Status:3) (Error:0)",
                                         "[917] File not found : root.bin (Status:2) (Error:1)"} +
                             kStop,
                         h.logLines()),
            QString());
        // The stored key is kept; the server's new key does not replace it.
        EXPECT_TRUE(QString::fromUtf8(ReadAll(stateFile())).contains(otherKey)); // kept
        ASSERT_TRUE(server().waitForLog("Going to shutdown. Bye.", logged));
        // Nothing about a password appears in the server's log for this attempt, so the key was
        // refused before authentication began.
        EXPECT_FALSE(server().log().mid(logged).contains("password")) << "a password was sent";
    }
    {
        SCOPED_TRACE("LastURLEntry's own section when it names one");
        // Removed so that the new file shows where the key is written.
        QFile::remove(stateFile());
        EngineHarness h;
        Configure(h.engine);
        // When LastURLEntry names a key and a section, the remembered key goes under
        // "[Key\Section]" instead of the default section.
        h.engine.LastURLEntry.Key = "Software\\Publisher";
        h.engine.LastURLEntry.Section = "Updates";
        ASSERT_EQ(h.engine.StartConnection(), 0);
        ASSERT_EQ(h.engine.FTPConnect(), 0);
        h.engine.StopConnection();
        const QString state = QString::fromUtf8(ReadAll(stateFile()));
        EXPECT_TRUE(state.contains("[Software\\Publisher\\Updates]")) << state.toStdString();
        EXPECT_TRUE(state.contains(rememberedLine())) << state.toStdString();
    }
}

TEST_F(SftpEngine, NewVersionAvailableOverSftp) {
    // A date-based control file whose localversion points to a file that does not exist.
    ASSERT_TRUE(server().putFile("wuTestWU/TestWU.INF",
                                 "[update]\ndate=01/01/2030\nlocalversion=/nonexistent/x.dat\n"
                                 "[application]\nappupdate=0\n"));
    EngineHarness h;
    Configure(h.engine);
    h.engine.FTPDirectory = "/wuTestWU/";
    // NewVersionAvailable connects, fetches the control file and closes by itself, with no
    // explicit StartConnection or StopConnection.
    EXPECT_TRUE(h.engine.NewVersionAvailable(false));
    const QStringList lines = h.logLines();
    // Only the first eight lines are compared exactly; the [929] line carries changing text and is
    // only counted.
    EXPECT_EQ(CompareLines(kConnect + QStringList{kSession,
                                                  "[915] Download : "
                                                  "sftp://127.0.0.1/wuTestWU/TestWU.INF "
                                                  "(Status:3) (Error:0)",
                                                  "[974] Change FTP directory to : /wuTestWU/ "
                                                  "(Status:3) (Error:0)",
                                                  "[926] Update control file found (Status:3) "
                                                  "(Error:0)",
                                                  "[928] Date based update found (Status:3) "
                                                  "(Error:0)"},
                           lines.mid(0, 8)),
              QString());
    EXPECT_TRUE(lines.filter("[929] New version found : ").size() == 1);
    EXPECT_EQ(lines.mid(lines.size() - 2), kStop);
    // The control file is fetched into the temporary folder and must be gone after the check.
    EXPECT_FALSE(QFileInfo::exists(h.tempDir() + "TestWU.INF")); // deleted by StopConnection

    // With the file gone the answer is "no update", with the engine's reports.
    EngineHarness none;
    Configure(none.engine);
    // A folder the control file is not in, which gives "not found".
    none.engine.FTPDirectory = "/elsewhere/";
    EXPECT_FALSE(none.engine.NewVersionAvailable(false));
    EXPECT_TRUE(
        none.logLines().contains("[925] Update control file not found (Status:2) (Error:0)"));
}

// A server that never answers cannot hold the engine: the check's deadline and Cancel both end
// the blocked connection.
TEST_F(SftpEngine, SilentServerIsLeftAtTheDeadlineOrOnCancel) {
    SilentListener silent;
    ASSERT_NE(silent.port(), 0);
    using Clock = std::chrono::steady_clock;
    {
        SCOPED_TRACE("the version check's deadline");
        EngineHarness h;
        Configure(h.engine);
        h.engine.Port = silent.port();
        // A small deadline for the check; the silent server must be abandoned well within the 5
        // seconds allowed below.
        h.engine.CheckTimeOut = 300;
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(h.engine.NewVersionAvailable(false));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(
            CompareLines(kConnect +
                             QStringList{kCannotStart, "[976] System error : Timeout was reached "
                                                       "(Status:1) (Error:28)"} +
                             kStop,
                         h.logLines()),
            QString());
    }
    {
        SCOPED_TRACE("Cancel while the connection waits");
        EngineHarness h;
        Configure(h.engine);
        h.engine.Port = silent.port();
        // Fires 100 ms later while FTPConnect is still waiting; the test expects this to end the
        // wait with -1 within 5 seconds.
        QTimer::singleShot(100, [&] { h.engine.Cancel(); }); // as a Cancel button would
        const Clock::time_point start = Clock::now();
        ASSERT_EQ(h.engine.StartConnection(), 0);
        EXPECT_EQ(h.engine.FTPConnect(), -1);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        h.engine.StopConnection();
        EXPECT_EQ(CompareLines(kConnect + QStringList{kCannotStart} + kStop, h.logLines()),
                  QString());
    }
}

// The one-call update over SFTP: control file, file list, download into the file's folder and
// the closing steps, all through the same connection.
TEST_F(SftpEngine, DoUpdateOverSftp) {
    // if constexpr discards the else branch when the concept fails, so its code is not checked
    // against an engine without DoUpdate.
    if constexpr (!RunsWholeUpdates<TUpdateEngine>) {
        GTEST_SKIP() << "the engine has no DoUpdate yet; this test runs once it has";
    } else {
        const QByteArray payload = Bytes(50000, 11);
        EngineHarness h;
        // The target folder must exist before the update places the file there.
        ASSERT_TRUE(QDir().mkpath(h.targetDir()));
        ASSERT_TRUE(server().putFile("upd/tabela.dat", payload));
        // The folders any/where in the file's address are ignored; the file is fetched from
        // FTPDirectory, /upd/.
        ASSERT_TRUE(server().putFile("upd/TestWU.INF",
                                     "[update]\nunconditional=1\n[files]\ncount=1\n[file1]\n"
                                     "url=sftp://127.0.0.1/any/where/tabela.dat\ntargetdir=" +
                                         h.targetDir().toUtf8() + "\n"));
        Configure(h.engine);
        h.engine.URL = "sftp://127.0.0.1/upd/TestWU.INF";
        h.engine.FTPDirectory = "/upd/";
        // No progress window is shown, and with wuuSilent no question is put to anyone.
        h.engine.ShowDownloadProgress = false;
        h.engine.UpdateUpdate = selfupdate::wuuSilent; // nobody to answer the download question
        RunWholeUpdate(h.engine);
        const QStringList lines = h.logLines();
        EXPECT_EQ(ReadAll(h.targetDir() + "tabela.dat"), payload) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains(kSession)) << lines.join('\n').toStdString();
        // No [980] line at all: the connection never failed during the whole update.
        EXPECT_EQ(lines.filter("[980]"), QStringList());
        EXPECT_TRUE(lines.contains("[948] Finished processing update control file (Status:3) "
                                   "(Error:0)"))
            << lines.join('\n').toStdString();
        // The update ends with the two closing reports, as every other run does.
        EXPECT_EQ(lines.mid(lines.size() - 2), kStop);
        // The one-call update must leave no temporary files behind either.
        EXPECT_EQ(h.leftoverTempFiles(), QStringList());
    }
}

} // namespace
