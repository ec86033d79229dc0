// The update's own folder: fresh and private for every update, and what counts as private when
// upd is handed one.
#include "selfupdate/apply/UpdateFolder.h"
#include "support/ArchiveFiles.h"
#include "support/UpdateFolderOfAnotherProcess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace testing_support;
using selfupdate::apply::CreateUpdateFolder;
using selfupdate::apply::IsPrivateFolder;
using selfupdate::apply::IsUpdateFolderName;

// Both calls run under umask 0. The resulting folder must still be exactly 0700, start with the
// update prefix below the temporary folder, end in a slash, pass both checks the module offers,
// and disappear completely through RemoveUpdateFolder.
TEST(UpdateFolderTest, EachUpdateGetsAFreshPrivateFolderBelowTheTemporaryFolder) {
    TempFolder temporary;
    TempFolder program;
    ::umask(0); // a lax umask must not open the folder to others
    const QString first = CreateUpdateFolder(Q(temporary.path()), Q(program.path()));
    const QString second = CreateUpdateFolder(Q(temporary.path()), Q(program.path()));
    ::umask(022);
    // The umask goes back to 022 before any assertion. An ASSERT that returns early therefore
    // cannot leave the process-wide umask at 0 for the tests that follow.
    ASSERT_FALSE(first.isEmpty());
    // Two updates made one after the other must never share a folder.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(Q(temporary.path()) + "/tessalune-update-"))
        << first.toStdString();
    EXPECT_TRUE(first.endsWith('/'));
    // With umask 0 nothing masks out group or other bits, so this only passes if the folder is
    // made with no access for anyone but the owner.
    EXPECT_EQ(ModeOf(first.toStdString()), 0700u);
    EXPECT_TRUE(IsPrivateFolder(first));
    EXPECT_TRUE(IsUpdateFolderName(first));
    EXPECT_TRUE(selfupdate::apply::RemoveUpdateFolder(first));
    EXPECT_FALSE(std::filesystem::exists(first.toStdString()));
}

TEST(UpdateFolderTest, OnlyAFolderOfThisUserThatNobodyElseCanEnterIsPrivate) {
    // make builds the candidate below a fresh base folder and returns the path to be judged.
    // isPrivate is what IsPrivateFolder must answer for it.
    struct Case {
        const char* name;
        std::function<std::filesystem::path(const std::filesystem::path& base)> make;
        bool isPrivate;
    };
    // Only a real folder with mode 0700 counts as private. Any group or other bit fails, even the
    // search-only bit of 0701. A symlink to a private folder, a regular file and a missing path
    // all fail as well.
    const Case cases[] = {
        {"0700",
         [](const auto& base) {
             ::chmod(base.c_str(), 0700);
             return base;
         },
         true},
        {"0750",
         [](const auto& base) {
             ::chmod(base.c_str(), 0750);
             return base;
         },
         false},
        {"0777",
         [](const auto& base) {
             ::chmod(base.c_str(), 0777);
             return base;
         },
         false},
        {"0701",
         [](const auto& base) {
             ::chmod(base.c_str(), 0701);
             return base;
         },
         false},
        {"a link to a private folder",
         [](const auto& base) {
             ::chmod(base.c_str(), 0700);
             // The link is made beside base, not inside it, so base's own cleanup does not reach
             // it.
             std::filesystem::create_directory_symlink(base, base.string() + "-link");
             return std::filesystem::path(base.string() + "-link");
         },
         false},
        {"a file",
         [](const auto& base) {
             WriteBytes(base / "file", "x");
             ::chmod((base / "file").c_str(), 0600);
             return base / "file";
         },
         false},
        {"missing", [](const auto& base) { return base / "missing"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own base, so a chmod in one case cannot affect the next.
        TempFolder base;
        const std::filesystem::path folder = c.make(base.path());
        EXPECT_EQ(IsPrivateFolder(Q(folder)), c.isPrivate);
        // This removes the link that sits outside base. For cases that made no link, remove just
        // returns false and does not throw.
        std::filesystem::remove(base.path().string() + "-link");
    }
}

// The trailing slash is optional. An empty suffix and the seven-character "toolong" are refused,
// while the six-character sample is accepted.
TEST(UpdateFolderTest, OnlyTheUpdatesOwnNamesCountAsUpdateFolders) {
    EXPECT_TRUE(IsUpdateFolderName("/tmp/tessalune-update-a1B2c3/"));
    EXPECT_TRUE(IsUpdateFolderName("/tmp/tessalune-update-a1B2c3"));
    EXPECT_FALSE(IsUpdateFolderName("/root"));
    EXPECT_FALSE(IsUpdateFolderName("/tmp/tessalune-update-"));
    EXPECT_FALSE(IsUpdateFolderName("/tmp/tessalune-update-toolong/"));
}

// A folder made by a process of its own, for a program in the same parent.
std::pair<QString, pid_t> FolderOfAnotherProcess(const QString& parent, bool live) {
    // The parent serves as both the temporary and the program folder. The pair holds the other
    // process's folder and its pid; live decides whether that process keeps running.
    return UpdateFolderOfAnotherProcess(parent, parent, live);
}

// waitpid reaps the killed child, so no zombie of it is left when the next stale-folder sweep
// runs.
void EndProcess(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// The first sweep removes only the folder whose maker is gone and returns 1. It leaves the live
// maker's folder and this process's own. Once the live maker is killed, a second sweep removes its
// folder and again returns 1.
TEST(UpdateFolderTest, AKilledUpdatesFolderGoesAndALiveOneStays) {
    TempFolder parent;
    const auto [dead, deadPid] = FolderOfAnotherProcess(Q(parent.path()), false);
    const auto [live, livePid] = FolderOfAnotherProcess(Q(parent.path()), true);
    const QString ours = CreateUpdateFolder(Q(parent.path()), Q(parent.path()));
    ASSERT_FALSE(dead.isEmpty());
    ASSERT_FALSE(live.isEmpty());
    ASSERT_FALSE(ours.isEmpty());

    // RemoveStaleUpdateFolders returns how many folders it removed.
    EXPECT_EQ(selfupdate::apply::RemoveStaleUpdateFolders(Q(parent.path())), 1);
    EXPECT_FALSE(std::filesystem::exists(dead.toStdString()));
    EXPECT_TRUE(std::filesystem::exists(live.toStdString())) << "its maker still runs";
    EXPECT_TRUE(std::filesystem::exists(ours.toStdString())) << "this process's own";

    EndProcess(livePid);
    EXPECT_EQ(selfupdate::apply::RemoveStaleUpdateFolders(Q(parent.path())), 1);
    EXPECT_FALSE(std::filesystem::exists(live.toStdString()));
    EXPECT_TRUE(selfupdate::apply::RemoveUpdateFolder(ours));
}

// After HoldUpdateFolder, this process holds a folder whose maker has ended, so the sweep treats
// it as held and removes nothing.
TEST(UpdateFolderTest, AFolderHandedOnIsHeldByItsNewHolderOnceItsMakerEnds) {
    TempFolder parent;
    const auto [folder, maker] = FolderOfAnotherProcess(Q(parent.path()), false);
    ASSERT_TRUE(selfupdate::apply::HoldUpdateFolder(folder));
    EXPECT_EQ(selfupdate::apply::RemoveStaleUpdateFolders(Q(parent.path())), 0);
    EXPECT_TRUE(selfupdate::apply::RemoveUpdateFolder(folder));
    EXPECT_FALSE(std::filesystem::exists(folder.toStdString()));
}

TEST(UpdateFolderTest, LinksUnmarkedFoldersAndOtherNamesStay) {
    TempFolder parent;
    const auto [dead, maker] = FolderOfAnotherProcess(Q(parent.path()), false);
    // A link under an update folder's name to a dead update's folder, a folder that has no
    // mark yet (its maker has just made it), and a folder of another name.
    std::filesystem::rename(dead.toStdString(), (parent / "elsewhere").string());
    // The link points at the dead update's folder, now renamed to elsewhere. If the sweep followed
    // links, it would find a stale marked folder there.
    std::filesystem::create_directory_symlink(parent / "elsewhere",
                                              parent / "tessalune-update-linked");
    // This folder is private and has no mark, with a modification time of now, so it may belong to
    // an update that has not marked it yet.
    std::filesystem::create_directory(parent / "tessalune-update-NoMark");
    ::chmod((parent / "tessalune-update-NoMark").c_str(), 0700);
    EXPECT_EQ(selfupdate::apply::RemoveStaleUpdateFolders(Q(parent.path())), 0);
    EXPECT_EQ(parent.Entries(), (std::vector<std::string>{"elsewhere", "tessalune-update-NoMark",
                                                          "tessalune-update-linked"}));
    // The .owner mark inside elsewhere is still there, which shows the sweep did not follow the
    // link into it.
    EXPECT_TRUE(std::filesystem::exists(parent / "elsewhere" / ".owner"));
}

// An older release made its folders without a mark: one left for more than ten minutes is a
// dead update's and goes with what it holds; a fresh one may be an update about to mark it.
TEST(UpdateFolderTest, AnUnmarkedFolderGoesOnlyOnceItIsOld) {
    // Both folders are private, unmarked, and hold a partial download, so only their age tells
    // them apart.
    TempFolder parent;
    for (const char* name : {"tessalune-update-OldOne", "tessalune-update-NewOne"}) {
        std::filesystem::create_directory(parent / name);
        ::chmod((parent / name).c_str(), 0700);
        WriteBytes(parent / name / "tessalune.part", "half a download");
    }
    // Access and modification times are set to eleven minutes ago (660 seconds), past the
    // ten-minute limit. utimes takes the access time first and the modification time second.
    const timeval elevenMinutesAgo{::time(nullptr) - 11 * 60, 0};
    const timeval times[2] = {elevenMinutesAgo, elevenMinutesAgo};
    ASSERT_EQ(::utimes((parent / "tessalune-update-OldOne").c_str(), times), 0);

    EXPECT_EQ(selfupdate::apply::RemoveStaleUpdateFolders(Q(parent.path())), 1);
    // OldOne has gone together with the partial download inside it.
    EXPECT_EQ(parent.Entries(), (std::vector<std::string>{"tessalune-update-NewOne"}));
    // Nothing claims it again on the next look.
    EXPECT_EQ(selfupdate::apply::RemoveStaleUpdateFolders(Q(parent.path())), 0);
}

// This needs root to run setpriv as nobody, and it skips itself otherwise.
TEST(UpdateFolderTest, AnotherUsersFolderIsNeverRemoved) {
    if (::geteuid() != 0 || !std::filesystem::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "a second local user is played by nobody, which needs the administrator";
    // The parent is made world-writable with the sticky bit, so nobody can create a folder in it.
    TempFolder parent;
    ::chmod(parent.path().c_str(), 01777);
    // Their update, killed: private, marked, and nobody holds it.
    const QString theirs = Q(parent / "tessalune-update-Theirs");
    // nobody creates a private folder with an .owner mark, as a killed update of another user
    // would leave behind.
    ASSERT_EQ(QProcess::execute("setpriv",
                                {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "sh", "-c",
                                 "mkdir -m 0700 \"$1\" && touch \"$1/.owner\"", "make", theirs}),
              0);
    // The sweep runs as root and could delete the folder, yet it must remove nothing because the
    // folder belongs to another user.
    EXPECT_EQ(selfupdate::apply::RemoveStaleUpdateFolders(Q(parent.path())), 0);
    EXPECT_TRUE(std::filesystem::exists((parent / "tessalune-update-Theirs" / ".owner")));
}

} // namespace
