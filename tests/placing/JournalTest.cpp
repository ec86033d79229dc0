// The journal of an update on real files: a run killed after any step of its placements (or
// while it puts files back) leaves a journal from which the next run puts every file back as
// it was; a committed update keeps its new files. The journal an earlier release wrote is read.
#include "placing/Journal.h"
#include "placing/ReplacingFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// The installation: two files replaced and one added by the update.
struct Installation {
    // Folder holding the journal and the three files the update touches.
    TempFolder folder;
    // The journal path; the earlier-release test creates it as a directory.
    fs::path journal() const { return folder / ".anterior"; }
    fs::path replaced() const { return folder / "programa"; }
    fs::path data() const { return folder / "dados.txt"; }
    fs::path added() const { return folder / "novo.txt"; }

    // The old installation holds the program and the data file; novo.txt does not exist yet.
    Installation() {
        WriteBytes(replaced(), "programa antigo");
        ::chmod(replaced().c_str(), 0755);
        WriteBytes(data(), "dados antigos");
    }

    // An absent file reads as "(nenhum)", so a file the restore must delete is compared like any
    // other.
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> contents;
        for (const fs::path& file : {replaced(), data(), added()})
            contents[file.filename().string()] =
                fs::exists(file) ? ReadBytes(file) : std::string("(nenhum)");
        return contents;
    }
};

const std::map<std::string, std::string> kOld = {
    {"programa", "programa antigo"}, {"dados.txt", "dados antigos"}, {"novo.txt", "(nenhum)"}};
const std::map<std::string, std::string> kNew = {
    {"programa", "programa novo"}, {"dados.txt", "dados novos"}, {"novo.txt", "novo"}};

// Writes the whole content through ReplacingFile with the given mode and commits it.
void Replace(const fs::path& target, const std::string& content, unsigned mode) {
    placing::ReplacingFile out(target, mode);
    out.Write(content);
    out.Commit();
}

// The update's steps in order; the run stops (as if killed) after `stopAfter` of them.
void RunUpdate(const Installation& machine, int stopAfter) {
    placing::Journal journal(machine.journal());
    int done = 0;
    const auto step = [&](bool ok) {
        if (!ok || ++done == stopAfter)
            ::_exit(ok ? 0 : 1);
    };
    step(journal.Begin({{"phase", "placing"}, {"release", "2.0"}}));
    step(journal.Keep(machine.replaced()));
    Replace(machine.replaced(), "programa novo", 0755);
    step(true);
    step(journal.Keep(machine.data()));
    Replace(machine.data(), "dados novos", 0644);
    step(true);
    step(journal.Keep(machine.added()));
    Replace(machine.added(), "novo", 0644);
    step(true);
    ::_exit(0);
}

// Runs the update in a child process that ends without any clean-up of its own.
void RunKilledAfter(const Installation& machine, int steps) {
    // The update runs in a child so its abrupt end leaves the test process running.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0)
        RunUpdate(machine, steps);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit status 0 means every journal call up to the stop succeeded.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

struct KillPoint {
    const char* name;
    int steps;
};

std::string KillPointName(const testing::TestParamInfo<KillPoint>& point) {
    return point.param.name;
}

class KilledUpdate : public testing::TestWithParam<KillPoint> {};

TEST_P(KilledUpdate, TheNextRunPutsEveryFileBack) {
    Installation machine;
    // A fresh Journal stands for the next run. It must lock, find the release noted by Begin, and
    // restore the old contents with the program still at mode 0755.
    RunKilledAfter(machine, GetParam().steps);
    placing::Journal next(machine.journal());
    ASSERT_TRUE(next.Lock());
    EXPECT_EQ(next.Value("release"), "2.0");
    ASSERT_TRUE(next.Restore());
    EXPECT_EQ(machine.Contents(), kOld);
    struct stat info {};
    ASSERT_EQ(::stat(machine.replaced().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u) << "put back with its own mode";
    EXPECT_TRUE(next.Remove());
    EXPECT_FALSE(fs::exists(machine.journal()));
}

// One case per step count from 1 to 7, so the child stops after each step of the update in turn.
INSTANTIATE_TEST_SUITE_P(Steps, KilledUpdate,
                         testing::Values(KillPoint{"after_begin", 1},
                                         KillPoint{"after_keeping_the_program", 2},
                                         KillPoint{"after_replacing_the_program", 3},
                                         KillPoint{"after_keeping_the_data", 4},
                                         KillPoint{"after_replacing_the_data", 5},
                                         KillPoint{"after_noting_the_new_file", 6},
                                         KillPoint{"after_every_placement", 7}),
                         KillPointName);

// The first child completes all seven steps. A second child restores, but its callback ends it
// after the first file. The contents are then not yet the old ones, and a third run must finish
// the restore.
TEST(Journal, AKillWhileFilesGoBackIsFinishedByTheNextRun) {
    Installation machine;
    RunKilledAfter(machine, 100);
    ASSERT_EQ(machine.Contents(), kNew);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        placing::Journal journal(machine.journal());
        journal.Lock();
        // Restore calls this callback with a path; _exit(0) there stops the run mid-restore.
        journal.Restore([](const fs::path&) { ::_exit(0); }); // killed after the first
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Status 0 shows the callback ran; status 1 would mean Restore returned without calling it.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(machine.Contents(), kOld);
    placing::Journal next(machine.journal());
    ASSERT_TRUE(next.Lock());
    ASSERT_TRUE(next.Restore());
    EXPECT_EQ(machine.Contents(), kOld);
}

// After a complete run the journal lists three entries. Remove must drop the journal and any
// copies it held, leaving just the three installed files.
TEST(Journal, ACommittedUpdateKeepsItsFilesAndLeavesNothing) {
    Installation machine;
    RunKilledAfter(machine, 100);
    placing::Journal journal(machine.journal());
    ASSERT_TRUE(journal.Lock());
    EXPECT_EQ(journal.entries().size(), 3u);
    EXPECT_TRUE(journal.Remove());
    EXPECT_EQ(machine.Contents(), kNew);
    EXPECT_EQ(machine.folder.Entries(),
              (std::vector<std::string>{"dados.txt", "novo.txt", "programa"}));
}

// Lock held by one Journal makes another fail until Unlock.
TEST(Journal, OneHolderAtATime) {
    Installation machine;
    placing::Journal first(machine.journal());
    placing::Journal second(machine.journal());
    ASSERT_TRUE(first.Lock());
    EXPECT_FALSE(second.Lock());
    first.Unlock();
    EXPECT_TRUE(second.Lock());
}

// The earlier layout is a directory holding journal.ini and a numbered copy, "1", of the kept
// program. The entry "kept:" restores from that copy, and "new:" deletes the added file. The data
// file is never listed and keeps its old content.
TEST(Journal, ReadsTheJournalAnEarlierReleaseWrote) {
    Installation machine;
    fs::create_directory(machine.journal());
    WriteBytes(machine.journal() / "1", "programa antigo");
    WriteBytes(machine.replaced(), "programa novo");
    WriteBytes(machine.added(), "novo");
    WriteBytes(machine.journal() / "journal.ini",
               "[update]\nphase=testing\nrelease=2.0\nprogram=" + machine.replaced().string() +
                   "\nlog=\nlogging=0\nstatefile=\nstatesection=\nreason=\nhandover=\n"
                   "refused=0\n[files]\ncount=2\n1=kept:" +
                   machine.replaced().string() + "\n2=new:" + machine.added().string() + "\n");
    placing::Journal journal(machine.journal());
    ASSERT_TRUE(journal.Lock());
    EXPECT_EQ(journal.Value("phase"), "testing");
    ASSERT_EQ(journal.entries().size(), 2u);
    ASSERT_TRUE(journal.Restore());
    EXPECT_EQ(machine.Contents(), kOld);
}

// Keep refuses a target whose name holds a line break, and a relative path; neither is noted in
// the journal.
TEST(Journal, ATargetWithALineBreakIsNeverNoted) {
    Installation machine;
    placing::Journal journal(machine.journal());
    ASSERT_TRUE(journal.Begin({{"phase", "placing"}}));
    EXPECT_FALSE(journal.Keep(machine.folder / "a\nb"));
    EXPECT_FALSE(journal.Keep("relative"));
    EXPECT_TRUE(journal.entries().empty());
}

} // namespace
