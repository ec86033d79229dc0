// The SFTP transport against a real OpenSSH server on loopback: connection, login, host key,
// folder test, remote paths, reading, cancel and shutdown.
#include "SftpTestSupport.h"
#include "TestServers.h"

#include "selfupdate/core/StatusMessages.h"
#include "support/SshServerFixture.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace sftptest;
using selfupdate::SftpLogin;
using selfupdate::SftpOpen;
using selfupdate::SftpRead;
using selfupdate::SftpSession;
using testing_support::AcceptsConnections;
using testing_support::NoiseBytes;
using testing_support::SshServer;
namespace Id = selfupdate::StatusId;

// The only report a successful connect gives.
const Report kSessionOpen{Id::SftpSession, QStringLiteral("Succesfull SFTP session"), 0, 3};
// Closes each failed connect once the SSH session was started; a failed socket or library load
// reports without it.
const Report kCannotStart{Id::CannotConnectSftpHost, QStringLiteral("Cannot start SSH session"), 5,
                          3};

// A different seed gives different content, so a file from one case cannot pass for another.
QByteArray Bytes(std::size_t size, unsigned seed) {
    const std::string noise = NoiseBytes(size, seed);
    return QByteArray(noise.data(), static_cast<qsizetype>(noise.size()));
}

// A file that cannot be opened reads as empty.
QByteArray ReadFile(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class SftpServerTest : public testing_support::SshServerFixture {
protected:
    // A client logged in and holding the server's key, as after a first connection.
    std::unique_ptr<Client> connectedClient() {
        // EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function returning
        // a value. On failure the reports are printed.
        auto client = std::make_unique<Client>(SettingsFor(server()));
        EXPECT_TRUE(client->session->connect()) << ::testing::PrintToString(client->reports.all());
        return client;
    }

    // Download target and temporary folder passed to Fetch. Tests check both are empty after each
    // failure.
    testing_support::TempFolder target_;
    testing_support::TempFolder temporary_;
};

TEST_F(SftpServerTest, ConnectReportsTheSessionAndRemembersTheHostKey) {
    Client client(SettingsFor(server()));
    ASSERT_TRUE(client.session->connect());
    EXPECT_EQ(client.reports.all(), std::vector<Report>{kSessionOpen});
    EXPECT_TRUE(client.session->isConnected());
    // Remembered in the same "host:port key" form the single-value store keeps.
    EXPECT_EQ(client.hostKey.value,
              QStringLiteral("127.0.0.1:%1 %2").arg(server().port()).arg(server().hostKeyText()));
    // The password was preset, so no login dialog opened.
    EXPECT_EQ(client.logins, 0);

    // The same key next time is accepted.
    const qsizetype logged = server().log().size();
    client.session->disconnect();
    EXPECT_TRUE(server().waitForLog(QStringLiteral(":11: Going to shutdown. Bye."), logged));
    ASSERT_TRUE(client.session->connect());

    // Host names are resolved (IPv4 only).
    selfupdate::SftpSettings byName = SettingsFor(server());
    // The host name must be resolved before connecting.
    byName.host = QStringLiteral("localhost");
    EXPECT_TRUE(Client(byName).session->connect());
}

struct DownloadCase {
    const char* name;
    const char* folder;
    const char* url;
    const char* serverPath;
    std::size_t size;
};

TEST_F(SftpServerTest, DownloadsByFileNameIntoTheConfiguredFolder) {
    // Only the file name of the address counts; the query in "app.zip?x=1" is dropped. With or
    // without a trailing slash the folder gives "pub/app.zip". 70001 bytes need 18 reads of at
    // most 4096 (17 full, one of 369). The empty file checks the no-data case.
    const DownloadCase cases[] = {
        // Only the address's file name counts; without a folder the file is at the root.
        {"no folder", "", "sftp://127.0.0.1/x/y/root.bin", "root.bin", 10000},
        {"folder with slash", "/pub/", "http://updates.test/x/y/app.zip", "pub/app.zip", 70001},
        {"folder without slash", "/pub", "app.zip?x=1", "pub/app.zip", 4096},
        {"empty file", "/pub/", "/x/empty.txt", "pub/empty.txt", 0},
    };
    auto client = connectedClient();
    unsigned seed = 1;
    for (const DownloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Bytes(c.size, seed++);
        ASSERT_TRUE(server().putFile(c.serverPath, bytes));
        // Cleared for each case so only this download's reports are compared.
        client->reports = {};
        const QString url = QString::fromUtf8(c.url);
        const Download got = Fetch(*client, QString::fromUtf8(c.folder), url,
                                   target_.path().c_str(), temporary_.path().c_str());
        ASSERT_EQ(got.open, SftpOpen::Opened);
        // The remote path is always absolute, whether or not the folder began with "/".
        EXPECT_EQ(client->session->remotePath(),
                  QLatin1Char('/') + QString::fromUtf8(c.serverPath));
        EXPECT_EQ(got.read.end, SftpRead::Finished);
        EXPECT_EQ(got.total, static_cast<std::int64_t>(c.size)); // the size for progress
        EXPECT_EQ(got.lastPosition, static_cast<std::int64_t>(c.size));
        // Data arrives in blocks of at most 4096 bytes.
        EXPECT_LE(got.largestBlock, 4096u);
        const QString name = QFileInfo(QString::fromUtf8(c.serverPath)).fileName();
        if (c.size == 0) {
            // No data arrived: like every transport, no file replaces the target.
            EXPECT_FALSE(got.ok);
            EXPECT_FALSE(
                QFile::exists(QString::fromStdString(target_.path() / name.toStdString())));
        } else {
            EXPECT_TRUE(got.ok);
            EXPECT_EQ(ReadFile(QString::fromStdString(target_.path() / name.toStdString())), bytes);
        }
        // Only a set folder gives the directory report; with no folder a good download reports
        // nothing.
        const std::vector<int> expectedIds =
            *c.folder ? std::vector<int>{Id::ChangeFtpDirectory} : std::vector<int>{};
        EXPECT_EQ(client->reports.ids(), expectedIds);
        // The temporary file is gone after every download, whether it succeeded or not.
        EXPECT_TRUE(temporary_.Entries().empty());
    }
}

TEST_F(SftpServerTest, MissingFilesAndFoldersFailWithTheirReports) {
    ASSERT_TRUE(server().putFile("pub/present.zip", "x"));
    // The file exists but cannot be read, so the open fails after it is found.
    ASSERT_TRUE(server().putFile("pub/locked.zip", "x", /*readable=*/false));
    auto client = connectedClient();
    struct Case {
        const char* folder;
        const char* url;
        SftpOpen open;
        std::vector<Report> reports;
    };
    // With a folder, its report always comes first. FileNotFound carries the address asked for,
    // while CannotDownloadFile carries the remote path with the library's error code. A missing
    // folder stops before any file report.
    const Case cases[] = {
        {"",
         "http://h/missing.zip",
         SftpOpen::NotFound,
         {{Id::FileNotFound, QStringLiteral("http://h/missing.zip"), 1, 2}}},
        {"/pub/",
         "http://h/missing.zip",
         SftpOpen::NotFound,
         {{Id::ChangeFtpDirectory, QStringLiteral("/pub/"), 0, 3},
          {Id::FileNotFound, QStringLiteral("http://h/missing.zip"), 1, 2}}},
        // Found but not readable: 946 with the library's error, then the engine's 917.
        {"/pub",
         "http://h/locked.zip",
         SftpOpen::OpenFailed,
         {{Id::ChangeFtpDirectory, QStringLiteral("/pub"), 0, 3},
          {Id::CannotDownloadFile, QStringLiteral("/pub/locked.zip"), LIBSSH2_ERROR_SFTP_PROTOCOL,
           13},
          {Id::FileNotFound, QStringLiteral("http://h/locked.zip"), 1, 2}}},
        // The folder is tested before every file; a missing one fails without a 917.
        {"/nowhere",
         "http://h/present.zip",
         SftpOpen::FolderMissing,
         {{Id::ChangeFtpDirectory, QStringLiteral("/nowhere"), 0, 3},
          {Id::CannotChangeFtpDirectory, QStringLiteral("/nowhere"), 8, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + std::string(" ") + c.url);
        client->reports = {};
        const Download got = Fetch(*client, QString::fromUtf8(c.folder), QString::fromUtf8(c.url),
                                   target_.path().c_str(), temporary_.path().c_str());
        EXPECT_EQ(got.open, c.open);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(client->reports.all(), c.reports);
        EXPECT_TRUE(target_.Entries().empty());
        EXPECT_TRUE(temporary_.Entries().empty());
    }
    // The session is still usable afterwards.
    EXPECT_TRUE(Fetch(*client, QStringLiteral("/pub"), QStringLiteral("present.zip"),
                      target_.path().c_str(), temporary_.path().c_str())
                    .ok);
}

TEST_F(SftpServerTest, WrongPasswordIsTriedSeventeenTimesThenReported) {
    selfupdate::SftpSettings settings = SettingsFor(server());
    settings.password = QStringLiteral("not-the-password");
    Client client(settings);
    const qsizetype logged = server().log().size();
    EXPECT_FALSE(client.session->connect());
    EXPECT_FALSE(client.session->isConnected());
    // The library's text for the server's refusal, then the failed session.
    ASSERT_EQ(client.reports.all().size(), 2u) << ::testing::PrintToString(client.reports.all());
    const Report refusal = client.reports.all()[0];
    EXPECT_EQ(refusal.id, Id::CannotConnectSftpHost);
    EXPECT_EQ(refusal.argument, QStringLiteral("Authentication failed (username/password)"));
    EXPECT_EQ(refusal.errorCode, 5);
    EXPECT_EQ(refusal.statusCode, 3);
    EXPECT_EQ(client.reports.all()[1], kCannotStart);
    // Nothing is remembered for a server we could not log in to.
    EXPECT_TRUE(client.hostKey.value.isEmpty());

    // The log is read only after the server has logged its shutdown, so every failed attempt is in
    // it.
    client.session->disconnect();
    ASSERT_TRUE(server().waitForLog(QStringLiteral("Going to shutdown. Bye."), logged));
    EXPECT_EQ(server().log().mid(logged).count(QStringLiteral("Failed password for ")), 17);
}

// Servers usually give up after a few refusals (OpenSSH: 6) and close the connection.
TEST_F(SftpServerTest, ServerThatClosesAfterFewRefusalsIsReportedWithItsRefusal) {
    // Started with 3, this server closes the connection after three refusals.
    SshServer strict;
    QString error;
    ASSERT_TRUE(strict.start(&error, 3)) << error.toStdString();
    selfupdate::SftpSettings settings = SettingsFor(strict);
    settings.password = QStringLiteral("not-the-password");
    Client client(settings);
    EXPECT_FALSE(client.session->connect());
    EXPECT_EQ(
        client.reports.all(),
        (std::vector<Report>{{Id::CannotConnectSftpHost,
                              QStringLiteral("Authentication failed (username/password)"), 5, 3},
                             kCannotStart}));
    // Exactly three failures in this server's log, against 17 on the lenient one.
    EXPECT_EQ(strict.log().count(QStringLiteral("Failed password for ")), 3);
}

TEST_F(SftpServerTest, LoginDialogRules) {
    struct Case {
        const char* name;
        SftpLogin login;
        bool presetPassword;
        bool answer; // the dialog's button: OK with the right password, or Cancel
        bool connects;
        int dialogs;
        std::vector<Report> reports;
    };
    // Auto asks only when the password is missing. Always asks even with one preset. Cancel gives
    // AuthenticationCancelled and then the failed session. Never does not ask, and with no
    // password fails with kCannotStart alone.
    const Case cases[] = {
        {"auto, complete credentials", SftpLogin::Auto, true, false, true, 0, {kSessionOpen}},
        {"auto, no password", SftpLogin::Auto, false, true, true, 1, {kSessionOpen}},
        {"always", SftpLogin::Always, true, true, true, 1, {kSessionOpen}},
        {"always, cancelled",
         SftpLogin::Always,
         true,
         false,
         false,
         1,
         {{Id::AuthenticationCancelled, QString(), 0, 0}, kCannotStart}},
        // Without a dialog an empty password is not even offered to the server.
        {"never, no password", SftpLogin::Never, false, true, false, 0, {kCannotStart}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selfupdate::SftpSettings settings = SettingsFor(server());
        settings.login = c.login;
        // Clearing the password drives the missing-password branches.
        if (!c.presetPassword)
            settings.password.clear();
        Client client(settings);
        const QString rightPassword = server().password();
        // Returning false acts as Cancel. On OK, user and password are filled through the
        // reference parameters.
        client.loginAnswer = [&](QString& user, QString& password) {
            if (!c.answer)
                return false;
            user = server().user();
            password = rightPassword;
            return true;
        };
        EXPECT_EQ(client.session->connect(), c.connects);
        EXPECT_EQ(client.logins, c.dialogs);
        EXPECT_EQ(client.reports.all(), c.reports);
        if (c.connects) {
            // The password typed into the dialog is kept by the session.
            EXPECT_EQ(client.session->password(), rightPassword); // handed back to the engine
        }
    }
}

TEST_F(SftpServerTest, ChangedHostKeyIsRefusedBeforeAnyPasswordIsSent) {
    Client client(SettingsFor(server()));
    // Makes a second key for the "changed key" case, then removes the other_key files from the
    // temporary folder.
    const QString otherKey = SshServer::OtherKeyText(temporary_.path().c_str());
    ASSERT_FALSE(otherKey.isEmpty());
    QFile::remove(QString::fromStdString(temporary_.path() / "other_key"));
    QFile::remove(QString::fromStdString(temporary_.path() / "other_key.pub"));
    // Same "host:port" as the server but a different key, which connect must report as "Host key
    // changed".
    const QString remembered = QStringLiteral("127.0.0.1:%1 %2").arg(server().port()).arg(otherKey);
    client.hostKey.value = remembered;
    const qsizetype logged = server().log().size();

    EXPECT_FALSE(client.session->connect());
    EXPECT_EQ(client.reports.all(), (std::vector<Report>{{Id::CannotConnectSftpHost,
                                                          QStringLiteral("Host key changed"), 5, 3},
                                                         kCannotStart}));
    // A refused key does not overwrite what was remembered.
    EXPECT_EQ(client.hostKey.value, remembered); // the remembered key stays

    client.session->disconnect();
    ASSERT_TRUE(server().waitForLog(QStringLiteral(":11: Going to shutdown. Bye."), logged));
    const QString seen = server().log().mid(logged);
    // No user authentication request and no password appear in the server log, so the refusal came
    // before login.
    EXPECT_FALSE(seen.contains(QStringLiteral("userauth-request"))) << seen.toStdString();
    EXPECT_FALSE(seen.contains(QStringLiteral("password"))) << seen.toStdString();

    // Forgetting the key (the README's reset) lets the next connection remember the new one.
    client.hostKey.value.clear();
    client.reports = {};
    // With nothing remembered, connect accepts the server's key and stores it.
    EXPECT_TRUE(client.session->connect());
    EXPECT_TRUE(client.hostKey.value.endsWith(server().hostKeyText()));
}

TEST_F(SftpServerTest, CancelStopsBeforeTheNextBlockAndRemovesTheTemporaryFile) {
    // 8 MiB is 2048 blocks of 4096. The callback answers cancel once 81920 bytes (20 blocks) have
    // arrived.
    const std::size_t size = 8 * 1024 * 1024;
    ASSERT_TRUE(server().putFile("pub/large.bin", Bytes(size, 7)));
    ASSERT_TRUE(server().putFile("pub/small.bin", "after the cancel"));
    auto client = connectedClient();
    const std::int64_t cancelAt = 20 * 4096;
    const Download cancelled =
        Fetch(*client, QStringLiteral("/pub/"), QStringLiteral("large.bin"), target_.path().c_str(),
              temporary_.path().c_str(), [&](std::int64_t bytes) { return bytes >= cancelAt; });
    EXPECT_EQ(cancelled.read.end, SftpRead::Stopped);
    EXPECT_FALSE(cancelled.ok);
    // No block is read after the one that answered cancel.
    EXPECT_EQ(cancelled.read.bytes, cancelled.lastPosition);
    EXPECT_GE(cancelled.lastPosition, cancelAt);
    EXPECT_LT(cancelled.lastPosition, cancelAt + 4096);
    EXPECT_TRUE(temporary_.Entries().empty());
    EXPECT_TRUE(target_.Entries().empty());

    // The half-read file was closed; the channel goes on serving.
    const Download next = Fetch(*client, QStringLiteral("/pub/"), QStringLiteral("small.bin"),
                                target_.path().c_str(), temporary_.path().c_str());
    // The next file is fetched on the same connection.
    EXPECT_TRUE(next.ok);
    EXPECT_EQ(ReadFile(QString::fromStdString(target_.path() / "small.bin")), "after the cancel");
}

// The second argument to readFile is asked before each block. Here it stops after the third block,
// well short of the 13 blocks 50000 bytes need.
TEST_F(SftpServerTest, StopRequestedBeforeAReadEndsTheTransferWithoutReading) {
    ASSERT_TRUE(server().putFile("pub/any.bin", Bytes(50000, 3)));
    auto client = connectedClient();
    ASSERT_EQ(client->session->openFile(QStringLiteral("/pub"), QStringLiteral("any.bin")),
              SftpOpen::Opened);
    int blocks = 0;
    const SftpRead read = client->session->readFile(
        [&](const char*, std::size_t) {
            ++blocks;
            return true;
        },
        [&] { return blocks == 3; }); // as when Cancel is pressed while events are processed
    EXPECT_EQ(read.end, SftpRead::Stopped);
    EXPECT_EQ(blocks, 3);
}

TEST_F(SftpServerTest, AbortStopsATransferAtTheNextBlock) {
    ASSERT_TRUE(server().putFile("pub/aborted.bin", Bytes(4 * 1024 * 1024, 5)));
    auto client = connectedClient();
    ASSERT_EQ(client->session->openFile(QStringLiteral("/pub"), QStringLiteral("aborted.bin")),
              SftpOpen::Opened);
    int blocks = 0;
    const SftpRead read = client->session->readFile([&](const char*, std::size_t) {
        if (++blocks == 2)
            client->session->abort(); // as the engine's Cancel does from the window's thread
        return true;
    });
    EXPECT_EQ(read.end, SftpRead::Stopped);
    EXPECT_EQ(blocks, 2);
    // The connection is gone; the next transfer needs a new one.
    EXPECT_EQ(client->session->openFile(QString(), QStringLiteral("pub/aborted.bin")),
              SftpOpen::NotFound);
    // After an abort, the open fails until a new connect, which then succeeds.
    EXPECT_TRUE(client->session->connect());
}

TEST_F(SftpServerTest, PathNamesFollowTheCodePage) {
    const QString name = QStringLiteral("Atualização.zip");
    // Two files whose names are the same text in two byte forms. Their contents show which one
    // each code page opened.
    ASSERT_TRUE(server().putFile("cp/" + name.toUtf8(), "utf-8 name"));
    ASSERT_TRUE(server().putFile(QByteArray("cp/Atualiza\xE7\xE3o.zip"), "1252 name"));
    for (const auto& [codePage, expected] :
         {std::pair{65001, QByteArray("utf-8 name")}, std::pair{1252, QByteArray("1252 name")}}) {
        SCOPED_TRACE(codePage);
        selfupdate::SftpSettings settings = SettingsFor(server());
        settings.codePage = codePage;
        Client client(settings);
        ASSERT_TRUE(client.session->connect());
        // A new target per code page, because both downloads write the same file name.
        testing_support::TempFolder target;
        ASSERT_TRUE(Fetch(client, QStringLiteral("/cp"), name, target.path().c_str(),
                          temporary_.path().c_str())
                        .ok);
        EXPECT_EQ(ReadFile(QDir(target.path().c_str()).filePath(name)), expected);
    }
}

TEST_F(SftpServerTest, PortLeftAtTwentyOneCannotOpenASocket) {
    selfupdate::SftpSettings settings = SettingsFor(server());
    settings.port = 21;
    // The test only makes sense when nothing listens on port 21.
    if (AcceptsConnections(21))
        GTEST_SKIP() << "something listens on 127.0.0.1:21 on this machine";
    Client client(settings);
    EXPECT_FALSE(client.session->connect());
    EXPECT_EQ(client.reports.all(),
              (std::vector<Report>{
                  {Id::CannotConnectSftpHost, QStringLiteral("Cannot open socket"), 5, 3}}));
}

// A library that cannot load is reported by the name looked for, without kCannotStart.
TEST_F(SftpServerTest, MissingLibraryIsReportedWithTheNameLookedFor) {
    selfupdate::SftpSettings settings = SettingsFor(server());
    settings.libraryName = "libssh2-not-installed.so.1";
    Client missing(settings);
    EXPECT_FALSE(missing.session->connect());
    EXPECT_EQ(missing.reports.all(),
              (std::vector<Report>{
                  {Id::CannotConnectSftpHost,
                   QStringLiteral("Unable to initialize libssh2-not-installed.so.1"), 5, 3}}));
    // The failed name does not spoil the real library.
    Client present(SettingsFor(server()));
    EXPECT_TRUE(present.session->connect());
}

// Credentials for the stall servers, which never reach the login stage.
selfupdate::SftpSettings LoopbackSettings(int port) {
    selfupdate::SftpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.user = QStringLiteral("u");
    settings.password = QStringLiteral("p");
    return settings;
}

// The listener never completes the connection, so the 300 ms connect time-out ends it as a socket
// failure.
TEST(SftpStalls, ConnectTimeOutEndsAConnectionThatIsNeverCompleted) {
    const enginetest::FullBacklogListener never;
    selfupdate::SftpSettings settings = LoopbackSettings(never.port());
    settings.connectTimeoutMs = 300;
    Client client(settings);
    EXPECT_FALSE(client.session->connect());
    EXPECT_EQ(client.reports.all(),
              (std::vector<Report>{
                  {Id::CannotConnectSftpHost, QStringLiteral("Cannot open socket"), 5, 3}}));
}

TEST(SftpStalls, AbortEndsTheHandshakeWithAServerThatNeverSpeaks) {
    const enginetest::SilentListener silent;
    Client client(LoopbackSettings(silent.port()));
    // Starts as true so the check below proves connect returned false. connect blocks, so it runs
    // on a worker thread; the main thread aborts after 300 ms and joins before checking.
    bool connected = true;
    std::thread worker([&] { connected = client.session->connect(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    client.session->abort();
    worker.join();
    EXPECT_FALSE(connected);
    EXPECT_EQ(client.reports.all(), std::vector<Report>{kCannotStart});
}

} // namespace
