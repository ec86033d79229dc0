// upd after placing: the new program's self-test decides. A failing or crashing program has
// its old files put back (bytes and permissions), new files removed, the reason logged, the
// release refused in the local update state and the old program restarted; a kill during the
// rollback leaves every file whole and the next run finishes it. The real tessalune passes.
#include "UpdRunner.h"
#include "selfupdate/apply/HandOver.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

using namespace upd_test;
using testing_support::WaitUntil;

const QString kRelease = QStringLiteral("newversion=2.0.0.1");
const QString kStateSection = QStringLiteral("Software\\Tessalune\\Update");

std::string Program(const char* version, const char* selfTest) {
    return std::string("#!/bin/sh\nif [ \"$1\" = --self-test ]; then ") + selfTest + "; fi\necho " +
           version + " > ran.tmp && mv ran.tmp ran\n";
}

std::filesystem::path StateFile(const UpdFolders& folders) {
    return folders.home / ".config" / "tessalune-update.ini";
}

// The hand-over the engine writes: the program to test and the release to refuse.
void HandOver(const UpdFolders& folders) {
    const selfupdate::apply::ReleaseCheck check{
        Q(folders.app / "tessalune"), kRelease, Q(StateFile(folders)), kStateSection, {}};
    ASSERT_TRUE(HandOverSource(folders, QStringLiteral("upd.log"), check));
}

struct Broken {
    const char* name;
    const char* selfTest; // what the new program does when asked for its self-test
    const char* logged;
};

TEST(Rollback, ABrokenReleaseIsPutBackWholeAndRefused) {
    const Broken cases[] = {
        {"fails", "echo 'autoteste: falhou: página NIF' >&2; exit 1",
         "UPD rollback: self-test ended with status 1: autoteste: falhou"},
        {"crashes", "kill -SEGV $$", "UPD rollback: self-test crashed"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        UpdFolders folders;
        WriteBytes(folders.app / "tessalune", Program("v1", "exit 0"));
        ::chmod((folders.app / "tessalune").c_str(), 0751);
        WriteBytes(folders.app / "dados.dat", "v1 rows");
        ::chmod((folders.app / "dados.dat").c_str(), 0640);
        WriteBytes(folders.source / "tessalune_NEW", Program("v2", c.selfTest));
        ::chmod((folders.source / "tessalune_NEW").c_str(), 0755);
        WriteBytes(folders.source / "dados.dat_NEW", "v2 rows");
        WriteBytes(folders.source / "novo.dat", "only in v2");
        HandOver(folders);

        QProcess upd;
        PrepareUpd(upd, folders,
                   Arguments(folders, {"tessalune_NEW", "dados.dat_NEW", "novo.dat"}, false,
                             Q(folders.app / "tessalune")));
        upd.start();
        ASSERT_TRUE(upd.waitForFinished(30000));
        EXPECT_EQ(upd.exitCode(), selfupdate::apply::kUpdaterRolledBack);

        EXPECT_EQ(ReadBytes(folders.app / "tessalune"), Program("v1", "exit 0"));
        EXPECT_EQ(ModeOf(folders.app / "tessalune"), 0751u);
        EXPECT_EQ(ReadBytes(folders.app / "dados.dat"), "v1 rows");
        EXPECT_EQ(ModeOf(folders.app / "dados.dat"), 0640u);
        EXPECT_FALSE(std::filesystem::exists(folders.app / "novo.dat"));
        EXPECT_FALSE(std::filesystem::exists(folders.app / ".anterior"));
        // Written although the updater ran without its log ("X").
        EXPECT_NE(ReadBytes(folders.documents() / "upd.log").find(c.logged), std::string::npos)
            << ReadBytes(folders.documents() / "upd.log");
        EXPECT_NE(ReadBytes(StateFile(folders)).find("RefusedRelease=" + kRelease.toStdString()),
                  std::string::npos);
        // The program that worked is started again.
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(folders.app / "ran"); }));
        EXPECT_EQ(ReadBytes(folders.app / "ran"), "v1\n");
    }
}

TEST(Rollback, TheRealProgramPassesItsSelfTestAndNothingIsKept) {
    UpdFolders folders;
    WriteBytes(folders.app / "tessalune", Program("v1", "exit 0"));
    ::chmod((folders.app / "tessalune").c_str(), 0755);
    std::filesystem::copy_file(TESSALUNE_PROGRAM, folders.source / "tessalune_NEW");
    HandOver(folders);
    QProcess upd;
    PrepareUpd(upd, folders, Arguments(folders, {"tessalune_NEW"}, true));
    upd.start();
    ASSERT_TRUE(upd.waitForFinished(60000));
    EXPECT_EQ(upd.exitCode(), 0) << ReadBytes(folders.documents() / "upd.log");
    EXPECT_EQ(ReadBytes(folders.app / "tessalune"), ReadBytes(TESSALUNE_PROGRAM));
    EXPECT_EQ(folders.app.Entries(), std::vector<std::string>{"tessalune"});
    EXPECT_NE(ReadBytes(folders.documents() / "upd.log").find("UPD self-test passed"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(StateFile(folders)));
}

// Killed once the rollback has put the first file back: every file is wholly old or wholly
// new, and the next run (here with nothing new to place) completes the rollback.
TEST(Rollback, AKillDuringTheRollbackIsFinishedByTheNextRun) {
    UpdFolders folders;
    const int kParts = 4;
    QStringList components{"tessalune_NEW"};
    WriteBytes(folders.app / "tessalune", Program("v1", "exit 0"));
    WriteBytes(folders.source / "tessalune_NEW", Program("v2", "exit 1"));
    ::chmod((folders.source / "tessalune_NEW").c_str(), 0755);
    for (int i = 0; i < kParts; ++i) {
        const std::string name = "part" + std::to_string(i);
        WriteBytes(folders.app / name, "old " + name);
        WriteBytes(folders.source / (name + "_NEW"), "new " + name);
        components << QString::fromStdString(name + "_NEW");
    }
    HandOver(folders);
    QProcessEnvironment slow;
    slow.insert(QStringLiteral("TESSALUNE_TEST_RESTORE_PAUSE_MS"), QStringLiteral("400"));
    QProcess upd;
    PrepareUpd(upd, folders, Arguments(folders, components), slow);
    upd.start();
    // In the rollback, the last file placed goes back first.
    ASSERT_TRUE(WaitUntil([&] {
        return ReadBytes(folders.app / ".anterior" / "journal.ini").find("phase=rollingback") !=
                   std::string::npos &&
               ReadBytes(folders.app / "part3") == "old part3";
    }));
    ::kill(static_cast<pid_t>(upd.processId()), SIGKILL);
    upd.waitForFinished();

    int old = 0;
    for (int i = 0; i < kParts; ++i) {
        const std::string name = "part" + std::to_string(i);
        const std::string now = ReadBytes(folders.app / name);
        EXPECT_TRUE(now == "old " + name || now == "new " + name) << now;
        old += now == "old " + name ? 1 : 0;
    }
    EXPECT_GE(old, 1);
    EXPECT_LT(old, kParts) << "the kill came after the whole rollback";
    ASSERT_TRUE(std::filesystem::exists(folders.app / ".anterior"));

    ASSERT_TRUE(RunUpd(folders, Arguments(folders, {})));
    for (int i = 0; i < kParts; ++i) {
        const std::string name = "part" + std::to_string(i);
        EXPECT_EQ(ReadBytes(folders.app / name), "old " + name);
    }
    EXPECT_EQ(ReadBytes(folders.app / "tessalune"), Program("v1", "exit 0"));
    EXPECT_FALSE(std::filesystem::exists(folders.app / ".anterior"));
    EXPECT_NE(ReadBytes(StateFile(folders)).find("RefusedRelease=" + kRelease.toStdString()),
              std::string::npos);
}

} // namespace
