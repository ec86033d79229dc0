// The updater as a process: its libraries, its wait for the program, its restart of the
// program, and what a kill in the middle of copying leaves behind.
#include "UpdRunner.h"
#include "support/WaitUntil.h"
#include "updater/payload/UpdaterPayload.h"
#include "version/VersionRecord.h"

#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

using namespace upd_test;

ino_t InodeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}
using testing_support::WaitUntil;

TEST(UpdaterProcess, LinksNoGuiLibraryAndCarriesTheVersionRecord) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(TESSALUNE_UPD)});
    ASSERT_TRUE(ldd.waitForFinished(10000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    EXPECT_TRUE(libraries.contains(QStringLiteral("libQt6Core")));
    for (const char* forbidden : {"libQt6Gui", "libQt6Widgets", "libX11", "libxcb", "libGL"})
        EXPECT_FALSE(libraries.contains(QLatin1String(forbidden))) << forbidden;
    EXPECT_FALSE(version::ReadFileVersion(TESSALUNE_UPD).isEmpty());
}

TEST(UpdaterProcess, TouchesNothingBeforeTheProgramHasEnded) {
    UpdFolders folders;
    WriteBytes(folders.app / "app", "v1");
    WriteBytes(folders.source / "app_NEW", "v2");
    ASSERT_TRUE(HandOverSource(folders, QStringLiteral("w.log")));
    QProcess program; // stands for the program that is still closing
    program.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(program.waitForStarted());
    QProcess upd;
    PrepareUpd(upd, folders,
               {QString::number(program.processId()), "L", "null", " ", Q(folders.source.path()),
                "app_NEW"});
    upd.start();
    ASSERT_TRUE(upd.waitForStarted());
    EXPECT_FALSE(upd.waitForFinished(1500));
    EXPECT_EQ(ReadBytes(folders.app / "app"), "v1");
    EXPECT_TRUE(std::filesystem::exists(folders.source / "WUPDATE.INI"));
    program.kill(); // ended, though not yet reaped: that counts as ended too
    ASSERT_TRUE(upd.waitForFinished(10000));
    EXPECT_EQ(ReadBytes(folders.app / "app"), "v2");
    EXPECT_FALSE(std::filesystem::exists(folders.source / "WUPDATE.INI"));
    program.waitForFinished();
}

TEST(UpdaterProcess, RestartsTheProgramWithItsParameters) {
    const struct {
        QString parameters;
        const char* seen;
    } cases[] = {
        {QStringLiteral(" "), "0:|"},
        {QStringLiteral("-x \"a b\""), "2:-x|a b"},
        {QStringLiteral("one"), "1:one|"},
    };
    for (const auto& c : cases) {
        UpdFolders folders;
        std::filesystem::create_directories(folders.app / "my app");
        const auto program = folders.app / "my app" / "start me";
        WriteBytes(program, "#!/bin/sh\nprintf '%s:%s|%s' \"$#\" \"$1\" \"$2\" > seen.tmp\n"
                            "mv seen.tmp seen\n");
        ::chmod(program.c_str(), 0755);
        ASSERT_TRUE(RunUpd(folders, Arguments(folders, {}, false, Q(program), c.parameters)));
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(folders.app / "seen"); }))
            << c.parameters.toStdString();
        EXPECT_EQ(ReadBytes(folders.app / "seen"), c.seen) << c.parameters.toStdString();
    }
}

// Killed between two placements (each one rename from the update's folder, which lies on the
// program's file system), the updater leaves every file wholly old or wholly new.
TEST(UpdaterProcess, AKillBetweenPlacementsLeavesEveryFileWhole) {
    UpdFolders folders;
    const int kFiles = 4;
    std::vector<std::string> oldContent, newContent;
    QStringList components;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "part" + std::to_string(i);
        oldContent.push_back(NoiseBytes(1024 * 1024, 100 + i));
        newContent.push_back(NoiseBytes(1024 * 1024, 200 + i));
        WriteBytes(folders.app / name, oldContent.back());
        WriteBytes(folders.source / (name + "_NEW"), newContent.back());
        components << QString::fromStdString(name + "_NEW");
    }
    // A pause before every placement.
    QProcessEnvironment slow;
    slow.insert(QStringLiteral("TESSALUNE_TEST_COPY_PAUSE_MS"), QStringLiteral("700"));
    ASSERT_TRUE(HandOverSource(folders));
    QProcess upd;
    PrepareUpd(upd, folders, Arguments(folders, components), slow);
    const ino_t firstSource = InodeOf(folders.source / "part0_NEW");
    upd.start();
    // Kill once the first file is in place, while upd waits to place the second.
    const auto firstPlaced = [&] { return InodeOf(folders.app / "part0") == firstSource; };
    ASSERT_TRUE(WaitUntil(firstPlaced));
    ::kill(static_cast<pid_t>(upd.processId()), SIGKILL);
    upd.waitForFinished();
    int replaced = 0;
    for (int i = 0; i < kFiles; ++i) {
        const std::string now = ReadBytes(folders.app / ("part" + std::to_string(i)));
        EXPECT_TRUE(now == oldContent[i] || now == newContent[i]) << i;
        replaced += now == newContent[i] ? 1 : 0;
    }
    EXPECT_EQ(ReadBytes(folders.app / "part0"), newContent[0]);
    EXPECT_EQ(ReadBytes(folders.app / "part1"), oldContent[1]);
    EXPECT_EQ(replaced, 1);

    // The next run (with the next hand-over) first undoes what the killed one left, then places
    // the whole update and clears everything of it.
    ASSERT_TRUE(std::filesystem::exists(folders.app / ".anterior" / "journal.ini"));
    for (int i = 0; i < kFiles; ++i)
        WriteBytes(folders.source / ("part" + std::to_string(i) + "_NEW"), newContent[i]);
    ASSERT_TRUE(HandOverSource(folders));
    ASSERT_TRUE(RunUpd(folders, Arguments(folders, components)));
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(ReadBytes(folders.app / ("part" + std::to_string(i))), newContent[i]) << i;
    std::vector<std::string> expected;
    for (int i = 0; i < kFiles; ++i)
        expected.push_back("part" + std::to_string(i));
    EXPECT_EQ(folders.app.Entries(), expected);
}

TEST(UpdaterPayload, ExtractUpdaterWritesARunnableUpdAndRemovesTheCabinet) {
    TempFolder temp;
    const QString updater = updater::ExtractUpdaterTo(Q(temp.path()));
    ASSERT_EQ(updater, Q(temp / "upd"));
    EXPECT_EQ(temp.Entries(), std::vector<std::string>{"upd"});
    EXPECT_EQ(ModeOf(temp / "upd") & 07777, 0700u) << "runnable, and by its owner alone";
    EXPECT_EQ(version::ReadFileVersion(temp / "upd"), version::ReadFileVersion(TESSALUNE_UPD));
    // The extracted updater runs: it applies a component for an ended program.
    UpdFolders folders;
    WriteBytes(folders.source / "x_NEW", "new");
    ASSERT_TRUE(HandOverSource(folders));
    QProcess upd;
    PrepareUpd(upd, folders, Arguments(folders, {"x_NEW"}));
    upd.setProgram(updater);
    upd.start();
    ASSERT_TRUE(upd.waitForFinished(30000));
    EXPECT_EQ(upd.exitCode(), 0);
    EXPECT_EQ(ReadBytes(folders.app / "x"), "new");
}

TEST(UpdaterPayload, AFolderThatCannotBeWrittenGivesNoUpdater) {
    EXPECT_TRUE(updater::ExtractUpdaterTo(QStringLiteral("/proc/no-such-folder")).isEmpty());
}

} // namespace
