/*
 * Checks the update log. ResolveLogFilePath turns a configured log name into a path using the
 * documents and application folders, and AppendLogLine adds one line to a given file. AddToLog
 * writes to the file named by the process-wide name set with SetProcessLogName. Because that name
 * is shared by the whole process, the fixture puts the default back after every test. Real files
 * in a temporary folder check the encoding, line endings, folder creation and failed writes.
 */
#include "selfupdate/core/UpdateLog.h"
#include "selfupdate/core/Codepage.h"
#include "QtPrinters.h"
#include "selfupdate/core/StatusMessages.h"
#include "TempFiles.h"

#include <QFileDevice>
#include <unistd.h>

namespace {

using selfupdate::LogFolders;
using selfupdate::ResolveLogFilePath;

// Restores the process-wide log name after each test.
class UpdateLogTest : public ::testing::Test {
protected:
    void TearDown() override {
        // TearDown runs even after a failed expectation, so a changed name can't reach the next
        // test.
        selfupdate::SetProcessLogName(QString::fromLatin1(selfupdate::kDefaultLogFileName));
    }
};

TEST_F(UpdateLogTest, LocationRules) {
    const LogFolders folders{QStringLiteral("/home/u/Documentos"),
                             QStringLiteral("/opt/tessalune")};
    // {APP} in any case becomes the application folder. Runs of '/' or '\\' collapse to one '/',
    // but a leading pair stays as a share prefix. Relative and drive-relative names are kept as
    // written.
    const std::pair<const char*, const char*> cases[] = {
        {"WUPDATE.LOG", "/home/u/Documentos/WUPDATE.LOG"},
        {"{APP}\\WUPDATE.LOG", "/opt/tessalune/WUPDATE.LOG"},
        {"{app}/logs/WUPDATE.LOG", "/opt/tessalune/logs/WUPDATE.LOG"},
        // A name without separators goes to the documents folder before "{APP}" is replaced.
        {"{ApP}WUPDATE.LOG", "/home/u/Documentos/opt/tessalune/WUPDATE.LOG"},
        {"/var/log/wu//upd.log", "/var/log/wu/upd.log"},
        {"/var/log\\\\wu\\\\\\upd.log", "/var/log/wu/upd.log"},
        {"C:\\logs\\\\upd.log", "C:/logs/upd.log"},
        {"\\\\srv\\share\\\\upd.log", "//srv/share/upd.log"},
        {"////srv/upd.log", "//srv/upd.log"},
        {"relative/upd.log", "relative/upd.log"},
        {"C:upd.log", "C:upd.log"},
    };
    for (const auto& [name, path] : cases) {
        EXPECT_EQ(ResolveLogFilePath(QString::fromLatin1(name), folders), QString::fromLatin1(path))
            << name;
    }
    // The application folder may already end in a separator.
    EXPECT_EQ(
        ResolveLogFilePath(QStringLiteral("{APP}\\x.log"), {QString(), QStringLiteral("/opt/t/")}),
        QStringLiteral("/opt/t/x.log"));
}

// Lines are encoded as Windows-1252 and end in CR LF, so '€' becomes the single byte 0x80. The
// missing docs/deep folders are made on the first write, and the second call appends instead of
// replacing.
TEST_F(UpdateLogTest, AppendsLinesWithCrLfInWindows1252AndCreatesFolders) {
    const TempFolder folder;
    const LogFolders folders{folder.path(QStringLiteral("docs/deep")),
                             folder.path(QStringLiteral("app"))};
    selfupdate::SetProcessLogName(QStringLiteral("WUPDATE.LOG"));
    selfupdate::AddToLog(QStringLiteral("Unable to delete file /tmp/Actualização.tmp"), folders);
    selfupdate::AddToLog(QStringLiteral("second €"), folders);
    const QByteArray expected = selfupdate::EncodeWindows1252(
                                    QStringLiteral("Unable to delete file /tmp/Actualização.tmp")) +
                                "\r\n" + QByteArray("second \x80\r\n");
    EXPECT_EQ(TempFolder::read(folder.path(QStringLiteral("docs/deep/WUPDATE.LOG"))), expected);

    // Doubled separators collapse here too, so the file lands in app/sub, which is created on
    // demand.
    selfupdate::SetProcessLogName(QStringLiteral("{APP}\\\\sub\\WUPDATE.LOG"));
    selfupdate::AddToLog(QStringLiteral("beside"), folders);
    EXPECT_EQ(TempFolder::read(folder.path(QStringLiteral("app/sub/WUPDATE.LOG"))),
              QByteArray("beside\r\n"));
}

// AppendLogLine reports failure by returning false, while AddToLog must not throw. The blocker
// file must keep its single byte, showing that the failed attempts leave it untouched.
TEST_F(UpdateLogTest, UnwritablePlacesLoseTheLineSilently) {
    const TempFolder folder;
    // A file where a folder should be, and a folder where the file should be.
    const QString blocker = folder.write(QStringLiteral("blocker"), "x");
    QDir().mkpath(folder.path(QStringLiteral("isdir.log")));
    const std::pair<QString, const char*> cases[] = {
        {blocker + QStringLiteral("/sub/log.txt"), "folder cannot be created"},
        {folder.path(QStringLiteral("isdir.log")), "target is a folder"},
    };
    for (const auto& [path, why] : cases) {
        EXPECT_FALSE(selfupdate::AppendLogLine(path, QStringLiteral("line"))) << why;
        selfupdate::SetProcessLogName(path);
        EXPECT_NO_THROW(selfupdate::AddToLog(QStringLiteral("line"), {folder.path(), folder.path()}))
            << why;
    }
    EXPECT_EQ(TempFolder::read(blocker), QByteArray("x"));
}

TEST_F(UpdateLogTest, ReadOnlyFileKeepsItsContents) {
    // The superuser can ignore file permissions, so the write would succeed and the check would
    // prove nothing.
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    const TempFolder folder;
    const QString file = folder.write(QStringLiteral("ro.log"), "old\r\n");
    // Owner read only, so opening the file to append fails.
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    EXPECT_FALSE(selfupdate::AppendLogLine(file, QStringLiteral("new")));
    EXPECT_EQ(TempFolder::read(file), QByteArray("old\r\n"));
}

TEST_F(UpdateLogTest, LastNameSetWins) {
    // The name starts as WUPDATE.LOG, whether fresh or put back by TearDown, and each later set
    // replaces the one before it.
    EXPECT_EQ(selfupdate::ProcessLogName(), QStringLiteral("WUPDATE.LOG"));
    selfupdate::SetProcessLogName(QStringLiteral("a.log"));
    selfupdate::SetProcessLogName(QStringLiteral("b.log"));
    EXPECT_EQ(selfupdate::ProcessLogName(), QStringLiteral("b.log"));
}

} // namespace
