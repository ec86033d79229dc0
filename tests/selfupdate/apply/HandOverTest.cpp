// The hand-over file and the updater's command line.
#include "selfupdate/apply/HandOver.h"
#include "support/ArchiveFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

using namespace testing_support;
using selfupdate::apply::TakeHandOverLogName;
using selfupdate::apply::UpdaterArguments;
using selfupdate::apply::UpdaterHandOver;
using selfupdate::apply::UpdaterParameters;
using selfupdate::apply::WriteHandOverFile;

// Each row gives a hand-over, the single string UpdaterParameters must build from it, and the list
// UpdaterArguments must return. The rows show: true in the second field becomes "L" and false
// becomes "X"; a relative program name is joined to the folder ("tessalune" with "/opt/t" gives
// "/opt/t/tessalune"); false in the fifth field prints null in place of the path; empty options
// become a quoted space; the temporary folder gets a trailing slash and is quoted; the last field
// splits at spaces into separate arguments.
TEST(UpdaterParametersTest, TheDescribedCommandLine) {
    const struct {
        UpdaterHandOver handOver;
        const char* parameters;
        QStringList arguments;
    } cases[] = {
        {{4242, false, "/opt/my app/tessalune", "/opt/my app", true, "", "/tmp/", "tessalune"},
         R"(4242 X "/opt/my app/tessalune" " " "/tmp/" tessalune)",
         {"4242", "X", "/opt/my app/tessalune", " ", "/tmp/", "tessalune"}},
        {{7, true, "tessalune", "/opt/t", true, "-a -b", "/tmp", "a_NEW b_NEW"},
         R"(7 L /opt/t/tessalune "-a -b" "/tmp/" a_NEW b_NEW)",
         {"7", "L", "/opt/t/tessalune", "-a -b", "/tmp/", "a_NEW", "b_NEW"}},
        {{7, false, "/opt/t/tessalune", "/x", false, "single", "/tmp/", "a"},
         R"(7 X null single "/tmp/" a)",
         {"7", "X", "null", "single", "/tmp/", "a"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdaterParameters(c.handOver), QString::fromUtf8(c.parameters));
        EXPECT_EQ(UpdaterArguments(c.handOver), c.arguments);
    }
}

TEST(HandOverFileTest, WrittenByTheEngineTakenByTheUpdater) {
    TempFolder update;
    // owner_all makes the folder 0700, because the next test shows that a folder others may enter
    // hands over nothing.
    std::filesystem::permissions(update.path(), std::filesystem::perms::owner_all);
    const QString folder = Q(update.path());
    // Each digest has 64 characters, the length of a SHA-256 hex string.
    const QMap<QString, QString> digests{{"tessalune_NEW", QString(64, QLatin1Char('a'))},
                                         {"dados.dat", QString(64, QLatin1Char('b'))}};
    const selfupdate::apply::ReleaseCheck check{"/opt/t/tessalune", "v=2.0", "/s/state.ini",
                                                "Tessalune", "id-1"};
    // The log name contains a {APP} token, a backslash and a space, and it must come back
    // unchanged.
    ASSERT_TRUE(WriteHandOverFile(folder, QStringLiteral("{APP}\\upd log.txt"), digests, check));
    // The written file may carry no group or other write bits (022).
    EXPECT_EQ(ModeOf(update / "WUPDATE.INI") & 022, 0u) << "nobody else writes the hand-over";
    const auto taken = selfupdate::apply::TakeHandOver(folder);
    EXPECT_EQ(taken.logName, QStringLiteral("{APP}\\upd log.txt"));
    EXPECT_EQ(taken.digests, digests);
    EXPECT_EQ(taken.check.handOverId, QStringLiteral("id-1"));
    EXPECT_EQ(taken.check.release, QStringLiteral("v=2.0"));
    // Taking the hand-over deletes the file, so it can be taken only once.
    EXPECT_FALSE(std::filesystem::exists(update / "WUPDATE.INI"));
    // When no file exists, the log name falls back to WUPDATE.LOG.
    EXPECT_EQ(TakeHandOverLogName(folder), QStringLiteral("WUPDATE.LOG"));
    // A private file with an empty logfilename also falls back to the default name.
    WriteBytes(update / "WUPDATE.INI", "[config]\nlogfilename=\n");
    ::chmod((update / "WUPDATE.INI").c_str(), 0600);
    EXPECT_EQ(TakeHandOverLogName(folder), QStringLiteral("WUPDATE.LOG"));
}

} // namespace

// Only a private file of this user in a private folder is read: whatever else lies under the
// name is taken for no hand-over at all (so nothing is placed), and a FIFO does not block.
TEST(HandOverFileTest, AHandOverThatIsNotPrivateHandsOverNothing) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& folder)> plant;
    };
    // This content would be accepted if it were read: CRLF line ends, a log name x.log and one
    // digest. Either of those in the result would therefore show that a case had been read.
    const std::string valid =
        "[CONFIG]\r\nLOGFILENAME=x.log\r\n[SHA256]\r\nupd=" + std::string(64, 'a') + "\r\n";
    const Case cases[] = {
        {"a link to a valid hand-over",
         [&](const std::filesystem::path& folder) {
             WriteBytes(folder / "elsewhere.ini", valid);
             // The link points at a valid hand-over in the same folder and must not be followed.
             std::filesystem::create_symlink(folder / "elsewhere.ini", folder / "WUPDATE.INI");
         }},
        {"a FIFO",
         [](const std::filesystem::path& folder) {
             // An ASSERT inside the lambda leaves only the lambda, so the loop still checks
             // TakeHandOver.
             ASSERT_EQ(::mkfifo((folder / "WUPDATE.INI").c_str(), 0600), 0);
         }},
        {"a file others may write",
         [&](const std::filesystem::path& folder) {
             WriteBytes(folder / "WUPDATE.INI", valid);
             ::chmod((folder / "WUPDATE.INI").c_str(), 0666);
         }},
        {"a folder others may enter",
         [&](const std::filesystem::path& folder) {
             // The file itself is private, but its folder is opened to everyone with 0777.
             WriteBytes(folder / "WUPDATE.INI", valid);
             ::chmod((folder / "WUPDATE.INI").c_str(), 0600);
             ::chmod(folder.c_str(), 0777);
         }},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels every failure in this iteration with the case name.
        SCOPED_TRACE(c.name);
        TempFolder update;
        ::chmod(update.path().c_str(), 0700);
        c.plant(update.path());
        const auto taken = selfupdate::apply::TakeHandOver(Q(update.path()));
        // An empty digest map together with the default log name shows that nothing was read.
        EXPECT_TRUE(taken.digests.isEmpty());
        EXPECT_EQ(taken.logName, QStringLiteral("WUPDATE.LOG"));
    }
}
