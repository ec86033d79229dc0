/*
 * Checks how status ids become text. StatusTemplate gives the template for an id, and
 * StatusMessage fills its single %s with an argument. StatusLine, StatusLogLine and LogTimestamp
 * wrap a message with its id, status and error codes for the command line and the log. Two helpers
 * build failure lines for files that can't be deleted or renamed. Every expected string is exact,
 * so any change of wording in a template breaks a row here.
 */
#include "selfupdate/core/StatusMessages.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using selfupdate::StatusLine;
using selfupdate::StatusMessage;
using selfupdate::StatusTemplate;

struct MessageCase {
    int id;
    const char* argument;
    const char* message;
};

TEST(StatusMessageTest, TemplatesFormattedWithTheArgument) {
    // Each row gives the id, the argument and the exact message. Templates with %s put the
    // argument in its place, so 916 with "404" gives "Http status : 404". Templates without %s
    // drop it: 909 ends in " : " yet still leaves out "x".
    const MessageCase cases[] = {
        {909, "x", "Download update file : "},
        {910, "x", "Download update files ?"},
        {911, "", "Shutdown application to update executable files ?"},
        {912, "a.exe", "Equal source and target files : a.exe"},
        {915, "http://h/f.zip", "Download : http://h/f.zip"},
        {916, "404", "Http status : 404"},
        {917, "f", "File not found : f"},
        {918, "", "Checking for Internet connection"},
        {922, "", "Cannot open Internet connection"},
        {923, "127.0.0.1", "Connect to host : 127.0.0.1"},
        {925, "", "Update control file not found"},
        {926, "", "Update control file found"},
        {927, "", "Invalid signature in update control file"},
        {929, "21/04/2024", "New version found : 21/04/2024"},
        {930, "", "No new version found"},
        {944, "Version compare of a:1.0.0.0 with 2:2.0.0.0",
         "Version check : Version compare of a:1.0.0.0 with 2:2.0.0.0"},
        {948, "", "Finished processing update control file"},
        {949, "", "Closed Internet connection"},
        {968, "2.6.5.1", "Start update : 2.6.5.1 ---------------------------"},
        {976, "12029", "System error : 12029"},
        {977, "f.zip", "Downloading : f.zip"},
        {978, "f.zip", "Downloading..."},
        {980, "h", "Cannot connect to SFTP host : h"},
        // Ids without a template: 18 and 986 show the argument, the others nothing.
        {18, "Exec: updater.exe", "Exec: updater.exe"},
        {986, "Succesfull SFTP session", "Succesfull SFTP session"},
        {908, "anything", ""},
        {0, "anything", ""},
        {908 - 1, "x", ""},
        {981, "x", ""},
        // The argument is inserted once, never scanned for placeholders.
        {913, "%s and %1", "File not found : %s and %1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatusMessage(c.id, QString::fromUtf8(c.argument)), QString::fromUtf8(c.message))
            << c.id;
    }
}

// Sweeps the whole range, so any id added between 909 and 980 needs a template too. A template may
// hold zero or one %s, never two.
TEST(StatusMessageTest, EveryIdFrom909To980HasATemplateWithAtMostOnePlaceholder) {
    for (int id = 909; id <= 980; ++id) {
        const QString text = StatusTemplate(id);
        EXPECT_FALSE(text.isEmpty()) << id;
        EXPECT_LE(text.count(QStringLiteral("%s")), 1) << id;
    }
}

TEST(StatusMessageTest, IdWithoutPlaceholderIgnoresTheArgument) {
    // 979 has no %s, so two different arguments give identical text.
    EXPECT_EQ(StatusMessage(979, QStringLiteral("one")), StatusMessage(979, QStringLiteral("two")));
    EXPECT_EQ(StatusMessage(979, QStringLiteral("one")), QStringLiteral("Check versions"));
}

TEST(StatusLineTest, LogAndCommandLineForms) {
    // A fixed moment, so the timestamp text is known in advance.
    const QDateTime when(QDate(2024, 4, 21), QTime(14, 30, 5));
    // StatusLogLine puts the LogTimestamp text, day first as dd/MM/yyyy HH:mm:ss, in front of the
    // command-line form. The error code prints signed, as the -5 row shows.
    EXPECT_EQ(selfupdate::StatusLogLine(when, 926, StatusMessage(926, {}), 3, 0),
              QStringLiteral(
                  "21/04/2024 14:30:05 : [926] Update control file found (Status:3) (Error:0)"));
    EXPECT_EQ(StatusLine(916, StatusMessage(916, QStringLiteral("404")), 6, 404),
              QStringLiteral("[916] Http status : 404 (Status:6) (Error:404)"));
    EXPECT_EQ(StatusLine(976, QStringLiteral("System error : x"), 1, -5),
              QStringLiteral("[976] System error : x (Status:1) (Error:-5)"));
    EXPECT_EQ(selfupdate::LogTimestamp(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))),
              QStringLiteral("02/01/2024 03:04:05"));
}

// These lines carry no id or codes, only the sentence with the paths in it.
TEST(StatusLineTest, DirectFailureLines) {
    EXPECT_EQ(selfupdate::UnableToDeleteLine(QStringLiteral("/tmp/WUPD1.tmp")),
              QStringLiteral("Unable to delete file /tmp/WUPD1.tmp"));
    EXPECT_EQ(
        selfupdate::UnableToRenameLine(QStringLiteral("/tmp/WUPD1.tmp"), QStringLiteral("/opt/a")),
        QStringLiteral("Unable to rename file /tmp/WUPD1.tmp to /opt/a"));
}

} // namespace
