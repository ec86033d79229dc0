// Remote path names and remembered host keys: pure text rules.
#include "selfupdate/transport/SftpPaths.h"
#include "selfupdate/check/UpdateState.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/transport/HostKeyStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using selfupdate::EncodeRemotePath;
using selfupdate::RemotePath;

// One row: a folder, a file name and the remote path RemotePath must build from them.
struct PathCase {
    const char* folder;
    const char* name;
    const char* expected;
};

TEST(SftpPaths, RemotePathJoinsFolderAndFileName) {
    // An empty folder and "/" both put the file at the root. A slash is added only when the folder
    // lacks one: "/pub" + "app.zip" gives "/pub/app.zip". A relative folder stays relative.
    const PathCase cases[] = {
        {"", "app.zip", "/app.zip"},         {"/pub/", "app.zip", "/pub/app.zip"},
        {"/pub", "app.zip", "/pub/app.zip"}, {"pub/sub", "TestWU.INF", "pub/sub/TestWU.INF"},
        {"/", "app.zip", "/app.zip"},
    };
    for (const PathCase& c : cases) {
        // The message names the failing folder and file.
        EXPECT_EQ(RemotePath(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.expected))
            << c.folder << " + " << c.name;
    }
}

struct EncodingCase {
    int codePage;
    QString path;
    QByteArray expected;
};

// Each expected value is the byte form of the path in that code page. The last two rows cover
// characters the page lacks and a number no code page has.
TEST(SftpPaths, PathNamesAreWrittenInTheConfiguredCodePage) {
    const QString portuguese = QStringLiteral("/pub/Atualização.zip");
    const EncodingCase cases[] = {
        {65001, portuguese, QByteArray("/pub/Atualiza\xC3\xA7\xC3\xA3o.zip")},
        {1252, portuguese, QByteArray("/pub/Atualiza\xE7\xE3o.zip")},
        {850, portuguese, QByteArray("/pub/Atualiza\x87\xC6o.zip")},
        {1251, QStringLiteral("/Обновление"),
         QByteArray("/\xCE\xE1\xED\xEE\xE2\xEB\xE5\xED\xE8\xE5")},
        // A character the code page cannot show becomes "?".
        {1252, QStringLiteral("/Обн"), QByteArray("/???")},
        // An unknown code page keeps UTF-8 rather than losing characters.
        {123456, portuguese, QByteArray("/pub/Atualiza\xC3\xA7\xC3\xA3o.zip")},
    };
    for (const EncodingCase& c : cases)
        EXPECT_EQ(EncodeRemotePath(c.path, c.codePage), c.expected) << c.codePage;
}

TEST(HostKeys, KeyTextNamesTheTypeWrittenInTheKey) {
    // The blob has the SSH wire layout: a 4-byte big-endian length (11), the 11-byte type name, a
    // 4-byte length (3) and 3 key bytes, 22 in all. The size is given explicitly because the
    // literal holds zero bytes. The text is the type name, a space, then the whole blob in base64.
    const QByteArray blob = QByteArray("\0\0\0\x0bssh-ed25519\0\0\0\x03key", 22);
    EXPECT_EQ(selfupdate::HostKeyText(blob),
              QStringLiteral("ssh-ed25519 ") + QString::fromLatin1(blob.toBase64()));
    // A length running past the end does not read beyond the key.
    const QByteArray broken = QByteArray("\0\0\x10\0ssh", 7);
    EXPECT_TRUE(selfupdate::HostKeyText(broken).startsWith(QStringLiteral("unknown ")));
}

TEST(HostKeys, OneValueRemembersTheKeyOfOneServer) {
    QString value;
    // The store reads and writes through the two lambdas over one QString. The setter's true
    // reports a successful write.
    selfupdate::SingleValueHostKeyStore store([&] { return value; },
                                              [&](const QString& text) {
                                                  value = text;
                                                  return true;
                                              });
    // Nothing written yet, so no key is known for this server.
    EXPECT_TRUE(store.remembered(QStringLiteral("update.example:22")).isEmpty());
    ASSERT_TRUE(
        store.remember(QStringLiteral("update.example:22"), QStringLiteral("ssh-ed25519 AAAA")));
    // The single value holds "host:port", one space, and the key text.
    EXPECT_EQ(value, QStringLiteral("update.example:22 ssh-ed25519 AAAA"));
    EXPECT_EQ(store.remembered(QStringLiteral("update.example:22")),
              QStringLiteral("ssh-ed25519 AAAA"));
    // Another server (or port) is a different server, not a changed key.
    EXPECT_TRUE(store.remembered(QStringLiteral("update.example:2222")).isEmpty());
    EXPECT_TRUE(store.remembered(QStringLiteral("other.example:22")).isEmpty());
}

// The engine keeps the key as SftpHostKey in its section of the local update state; base64
// brings "+", "/" and "=" into the value, which must come back unchanged.
TEST(HostKeys, SurviveTheLocalUpdateStateFile) {
    // The variable set below points the configuration search at this temporary folder, so
    // UpdateState's file is created here.
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    ::setenv("XDG_CONFIG_DIRS", config.path().toLocal8Bit().constData(), 1);
    selfupdate::TLastURLEntry entry;
    entry.Save = true;
    entry.Key = QStringLiteral("Software\\Tessalune");
    entry.Section = QStringLiteral("Update");
    entry.RegRoot = selfupdate::lurLOCALMACHINE;
    selfupdate::UpdateState state(entry);
    // Written first so the test can show that storing the key leaves other values of the section
    // unchanged.
    ASSERT_TRUE(state.write(QStringLiteral("LastURL"), QStringLiteral("sftp://kept")));
    // Every call builds a new store over the same state, so the read-back goes through the file's
    // contents, not a store's memory.
    const auto store = [&] {
        return selfupdate::SingleValueHostKeyStore(
            [&] { return state.read(QStringLiteral("SftpHostKey")); },
            [&](const QString& value) {
                return state.write(QStringLiteral("SftpHostKey"), value);
            });
    };
    // A key with "+", "/" and "=" in it, the characters base64 brings in.
    const QString key = QStringLiteral("ssh-rsa AAAAB3Nza+C1yc2/EAAAADAQAB==");
    ASSERT_TRUE(store().remember(QStringLiteral("127.0.0.1:2222"), key));
    EXPECT_EQ(store().remembered(QStringLiteral("127.0.0.1:2222")), key);
    EXPECT_EQ(state.read(QStringLiteral("LastURL")), QStringLiteral("sftp://kept"));
    QFile file(state.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The key must appear as a whole line in the file, written out without escaping.
    EXPECT_TRUE(file.readAll().contains("\nSftpHostKey=127.0.0.1:2222 " + key.toLatin1() + "\n"));
    ::unsetenv("XDG_CONFIG_DIRS");
}

} // namespace
