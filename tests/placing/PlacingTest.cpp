// Creating, replacing, copying and moving a file: nothing already at a name (a file, a link, a
// FIFO) is written through, taken over or waited on, and every mode is the one asked for.
#include "placing/CopyFile.h"
#include "placing/ExclusiveFile.h"
#include "placing/ReplacingFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Reads the mode with lstat, so a link reports its own mode and not its target's. The mask keeps
// the permission, setuid, setgid and sticky bits, and a missing name yields 0.
unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Also uses lstat and gives 0 when the name is missing. A rename keeps the inode and a copy makes
// a new one, so comparing inodes before and after a move tells the two apart.
ino_t InodeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// What may be at a name before a file is made there; `make` puts it at `at` and returns
// the file that must stay as it was (empty when there is none).
struct Planted {
    const char* name;
    // Puts something at `at` and returns the file whose content must still read "theirs"
    // afterwards, or an empty path when there is nothing to compare.
    std::function<fs::path(const TempFolder& folder, const fs::path& at)> make;
};

// The order matters: CopySource takes entries 1 to 3 by index, which is every kind but the plain
// file.
const Planted kPlanted[] = {
    {"a_file",
     [](const TempFolder&, const fs::path& at) {
         // The existing file then gets every permission bit, so nothing in its mode stands in the
         // way of writing to it; only the creation rule can refuse.
         WriteBytes(at, "theirs");
         ::chmod(at.c_str(), 0777);
         return at;
     }},
    {"a_link_to_a_file",
     [](const TempFolder& folder, const fs::path& at) {
         WriteBytes(folder / "victim", "theirs");
         // A link to a real file: writing through it would change "victim", and that is the path
         // returned for checking.
         fs::create_symlink(folder / "victim", at);
         return folder / "victim";
     }},
    {"a_dangling_link",
     [](const TempFolder& folder, const fs::path& at) {
         // The link points at a name that does not exist. Any open that followed it would create
         // made-through-the-link, and the tests check that this name never appears.
         fs::create_symlink(folder / "made-through-the-link", at);
         return fs::path();
     }},
    {"a_fifo",
     [](const TempFolder&, const fs::path& at) {
         ::mkfifo(at.c_str(), 0666);
         // There is nothing to compare, because a FIFO has no content. An open for writing on it
         // blocks until a reader appears, so touching it would hang the test rather than fail it.
         return fs::path();
     }},
};

// gtest builds each instance's name from this value; the planted names use only letters and
// underscores, as gtest requires.
std::string PlantedName(const testing::TestParamInfo<Planted>& info) {
    return info.param.name;
}

class ExclusiveCreate : public testing::TestWithParam<Planted> {};

// Constructing the file must throw; reaching FAIL means something was created over the planted
// thing.
TEST_P(ExclusiveCreate, RefusesWhatIsThereAndLeavesItAlone) {
    TempFolder folder;
    const fs::path at = folder / "new";
    const fs::path kept = GetParam().make(folder, at);
    try {
        placing::ExclusiveFile file(at, 0600);
        FAIL() << "created over " << GetParam().name;
    } catch (const std::system_error& error) {
        // All four kinds must give the same error, including the dangling link and the FIFO, where
        // nothing readable exists at the name yet.
        EXPECT_EQ(error.code(), std::errc::file_exists);
    }
    if (!kept.empty()) {
        EXPECT_EQ(ReadBytes(kept), "theirs");
    }
    // Checked for every kind, though only the dangling link could have produced this name.
    EXPECT_FALSE(fs::exists(folder / "made-through-the-link"));
}

INSTANTIATE_TEST_SUITE_P(Planted, ExclusiveCreate, testing::ValuesIn(kPlanted), PlantedName);

// A umask of 077 strips the group and other bits from a plain create: 0640 would come out as 0600
// and 0755 as 0700. Each expected mode therefore shows the mode is set whatever the umask.
TEST(ExclusiveCreateMode, IsTheModeAskedForWhateverTheUmask) {
    TempFolder folder;
    // Saved so it can be put back after the loop, because the umask is process-wide.
    const mode_t old = ::umask(077);
    for (const unsigned mode : {0600u, 0640u, 0755u}) {
        const fs::path path = folder / ("file" + std::to_string(mode));
        placing::ExclusiveFile file(path, mode);
        file.Write("x");
        // The mode is checked after Finish, once the file is complete under its name.
        file.Finish();
        EXPECT_EQ(ModeOf(path), mode);
    }
    ::umask(old);
}

TEST(ReplacingFile, TheTargetIsOldUntilCommitAndNewAfterWithTheModeAskedFor) {
    TempFolder folder;
    const fs::path target = folder / "settings.ini";
    // The old target is given 0777 next, so a replacement that kept the old file's mode would fail
    // the check after Commit.
    WriteBytes(target, "old");
    ::chmod(target.c_str(), 0777);
    {
        placing::ReplacingFile out(target, 0640);
        out.Write("new");
        EXPECT_EQ(ReadBytes(target), "old");
        // Two entries: the untouched target and the temporary being written beside it in the same
        // folder.
        EXPECT_EQ(folder.Entries().size(), 2u);
        out.Commit();
    }
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(ModeOf(target), 0640u) << "never the mode of the file that was there";
    // After Commit the temporary is gone and only the target is left.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"settings.ini"});
}

TEST(ReplacingFile, AbandonedWithoutCommitLeavesTheTargetAndNoTemporary) {
    TempFolder folder;
    const fs::path target = folder / "data";
    WriteBytes(target, "old");
    {
        placing::ReplacingFile out(target, 0644);
        // Leaving the scope without Commit must discard the temporary and keep the old content.
        out.Write("half");
    }
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"data"});
}

TEST(ReplacingFile, ALinkAtTheTargetIsReplacedNeverWrittenThrough) {
    TempFolder folder;
    WriteBytes(folder / "victim", "theirs");
    fs::create_symlink(folder / "victim", folder / "target");
    placing::ReplacingFile out(folder / "target", 0644);
    out.Write("ours");
    out.Commit();
    // The link's target is untouched; the link itself is replaced by a regular file.
    EXPECT_EQ(ReadBytes(folder / "victim"), "theirs");
    EXPECT_FALSE(fs::is_symlink(folder / "target"));
    EXPECT_EQ(ReadBytes(folder / "target"), "ours");
}

TEST(ReplacingFile, LeftoversOfAKilledWriterAreRecognisedAndRemoved) {
    TempFolder folder;
    WriteBytes(folder / ".upd.staged-Ab3xY9", "half");
    WriteBytes(folder / ".upd.staged-short", "not ours");
    WriteBytes(folder / "upd", "whole");
    // Only the name with a six-character suffix counts as a leftover. The five-character one and
    // the target "upd" itself are kept, so the count is 1.
    EXPECT_EQ(placing::RemoveStaleTemporaries(folder.path()), 1);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{".upd.staged-short", "upd"}));
}

// A source that is not a plain file reached without a link is never copied or moved.
class CopySource : public testing::TestWithParam<Planted> {};

TEST_P(CopySource, ThatIsNoPlainFileIsRefusedWithoutWaiting) {
    TempFolder folder;
    const fs::path source = folder / "source";
    // The returned path is ignored: only the kind of source matters here, and the target's content
    // is checked instead.
    GetParam().make(folder, source);
    WriteBytes(folder / "target", "old");
    placing::CopyOptions options;
    std::error_code error;
    // Both calls must return false promptly; for the FIFO, a blocking open for reading would wait
    // forever for a writer. The same error object is reused and its value is not checked.
    EXPECT_FALSE(placing::CopyReplacing(source, folder / "target", options, error));
    EXPECT_FALSE(placing::MoveReplacing(source, folder / "target", options, error));
    EXPECT_EQ(ReadBytes(folder / "target"), "old");
}

// Every planted thing but the plain file, a source like any other.
INSTANTIATE_TEST_SUITE_P(Planted, CopySource,
                         testing::Values(kPlanted[1], kPlanted[2], kPlanted[3]), PlantedName);

TEST(CopyReplacing, ADeviceAndAnOversizedFileAreRefused) {
    TempFolder folder;
    WriteBytes(folder / "target", "old");
    placing::CopyOptions options;
    std::error_code error;
    // /dev/zero is a character device with endless content, and it must be refused as a source
    // that is not a plain file.
    EXPECT_FALSE(placing::CopyReplacing("/dev/zero", folder / "target", options, error));
    WriteBytes(folder / "big", std::string(1000, 'x'));
    // A 1000-byte file against a limit of 999: one byte over is enough to refuse it.
    options.maxBytes = 999;
    EXPECT_FALSE(placing::CopyReplacing(folder / "big", folder / "target", options, error));
    // Only the second call's error is checked, since each call overwrites the same error object.
    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_EQ(ReadBytes(folder / "target"), "old");
    // Neither refusal leaves a temporary behind.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"big", "target"}));
}

TEST(CopyReplacing, CopiesWithTheModeChosenNotTheSources) {
    TempFolder folder;
    WriteBytes(folder / "source", "content");
    ::chmod((folder / "source").c_str(), 0777);
    placing::CopyOptions options;
    // The source is 0777, but the copy must come out as 0644.
    options.mode = 0644;
    std::error_code error;
    ASSERT_TRUE(placing::CopyReplacing(folder / "source", folder / "target", options, error));
    EXPECT_EQ(ReadBytes(folder / "target"), "content");
    EXPECT_EQ(ModeOf(folder / "target"), 0644u);
}

TEST(MoveReplacing, OnOneFileSystemIsARenameNotACopy) {
    TempFolder folder;
    WriteBytes(folder / "component", "new");
    WriteBytes(folder / "installed", "old");
    const ino_t moved = InodeOf(folder / "component");
    placing::CopyOptions options;
    options.mode = 0755;
    std::error_code error;
    ASSERT_TRUE(placing::MoveReplacing(folder / "component", folder / "installed", options, error));
    // The same inode means the source file itself was renamed into place, not copied.
    EXPECT_EQ(InodeOf(folder / "installed"), moved) << "the very file, renamed";
    EXPECT_EQ(ReadBytes(folder / "installed"), "new");
    // The mode from the options is applied to the moved file as well.
    EXPECT_EQ(ModeOf(folder / "installed"), 0755u);
    EXPECT_FALSE(fs::exists(folder / "component"));
}

TEST(MoveReplacing, RefusedByItsGuardLeavesBothFiles) {
    TempFolder folder;
    WriteBytes(folder / "component", "new");
    WriteBytes(folder / "installed", "old");
    placing::CopyOptions options;
    // A guard that always refuses, so the move must touch neither file.
    options.mayReplace = [] { return false; };
    std::error_code error;
    EXPECT_FALSE(
        placing::MoveReplacing(folder / "component", folder / "installed", options, error));
    EXPECT_EQ(ReadBytes(folder / "installed"), "old");
    EXPECT_EQ(ReadBytes(folder / "component"), "new");
}

} // namespace
