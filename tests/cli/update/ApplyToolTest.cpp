// tessalune-update apply as an administrator's script runs it: the program installed in a
// folder (a small program carrying version 1) updated to the release published on a loopback
// HTTP server, its files handed to upd and waited for; the last line and the exit status.
#include "EngineHarness.h"
#include "TestServers.h"
#include "ToolRun.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace enginetest;
using namespace updatecli_test;

namespace {

const QString kDemoV1 = QStringLiteral(TESSALUNE_DEMO_V1);
const QString kDemoV2 = QStringLiteral(TESSALUNE_DEMO_V2);
// Self-test limit for these runs: a hanging release is given up on quickly.
const QString kSelfTestLimitMs = QStringLiteral("1500");

class ApplyTool : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& folder : {app(), home() + "/Documents", tmp()})
            QDir().mkpath(folder);
        QFile::copy(kDemoV1, app() + "/tessalune");
        WriteAll(app() + "/tabela.dat", "old rows");
        ASSERT_TRUE(server.start());
        QFile::copy(kDemoV2, server.root() + "/tessalune");
        WriteAll(server.root() + "/tabela.dat", "new rows");
        ASSERT_EQ(Tool({"publish", server.root(), server.url("/files")}).exitCode, 0);
    }

    QString app() const { return dir.path() + "/instalado"; }
    QString home() const { return dir.path() + "/home"; }
    QString tmp() const { return dir.path() + "/tmp"; }
    QString controlUrl() const { return server.url("/files/TestWU.INF"); }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = PersonEnvironment(home(), tmp());
        environment.insert("TESSALUNE_SELF_TEST_TIMEOUT_MS", kSelfTestLimitMs);
        return environment;
    }

    ToolRun Tool(const QStringList& arguments) const {
        return RunTool(arguments, dir.path(), Environment());
    }

    QTemporaryDir dir;
    HttpServer server;
};

TEST_F(ApplyTool, UpdatesTheInstalledProgramAndSaysSo) {
    const ToolRun run = Tool({"apply", controlUrl(), "instalado"});
    EXPECT_EQ(run.exitCode, 0) << run.out.join('\n').toStdString();
    EXPECT_EQ(run.out.value(run.out.size() - 1), "actualizado: sim");
    EXPECT_EQ(ReadAll(app() + "/tessalune"), ReadAll(kDemoV2));
    EXPECT_TRUE(QFileInfo(app() + "/tessalune").isExecutable());
    EXPECT_EQ(ReadAll(app() + "/tabela.dat"), "new rows");
    EXPECT_TRUE(run.out.filter("[958] Spawn ").value(0).contains(" X null "));
    EXPECT_FALSE(QFileInfo::exists(app() + "/.anterior")) << "the kept files are removed";
    EXPECT_TRUE(QDir(tmp()).isEmpty()) << "nothing of the update is left behind";
    // Not started without --restart.
    QThread::msleep(200);
    EXPECT_FALSE(QFileInfo::exists(app() + "/started.txt"));

    // Now up to date: nothing to do.
    const ToolRun again = Tool({"apply", controlUrl(), app()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.out.value(again.out.size() - 1), "actualizado: não");
    EXPECT_TRUE(again.out.contains("[930] No new version found (Status:4) (Error:0)"));
}

// A killed update leaves its private folder (its maker gone, nobody holding it): the next apply
// removes it, even when there is nothing to install, and leaves another folder alone.
TEST_F(ApplyTool, TheNextApplyRemovesAKilledUpdatesFolder) {
    ASSERT_EQ(Tool({"apply", controlUrl(), "instalado"}).exitCode, 0);
    const QString killed = tmp() + "/tessalune-update-Kil1ed";
    ASSERT_TRUE(QDir().mkdir(killed));
    ASSERT_TRUE(QFile::setPermissions(killed, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
    WriteAll(killed + "/.owner", "");
    WriteAll(killed + "/tessalune_NEW", "half a download");
    ASSERT_TRUE(QDir().mkdir(tmp() + "/outra-pasta"));

    const ToolRun again = Tool({"apply", controlUrl(), app()});
    EXPECT_EQ(again.out.value(again.out.size() - 1), "actualizado: não");
    EXPECT_EQ(QDir(tmp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"outra-pasta"});
}

// A release published with --sign, applied as a program built with the publisher's key would
// apply it; the same release with one file changed on the server places nothing.
TEST_F(ApplyTool, ASignedReleaseIsAppliedAndATamperedOneIsNot) {
    const QString key = dir.path() + "/release.key";
    ASSERT_EQ(Tool({"keygen", key}).exitCode, 0);
    ASSERT_EQ(Tool({"publish", server.root(), server.url("/files"), "--sign", key}).exitCode, 0);
    const QStringList withKey = {"--public-key", key + ".pub"};

    // Of the announced size, so that only its digest can tell.
    WriteAll(server.root() + "/tabela.dat", "bad rows");
    const ToolRun tampered = Tool(QStringList{"apply", controlUrl(), "instalado"} + withKey);
    EXPECT_EQ(tampered.exitCode, 1);
    EXPECT_FALSE(
        tampered.out.filter("[991] Downloaded file does not match its signed digest").isEmpty())
        << tampered.out.join('\n').toStdString();
    EXPECT_EQ(ReadAll(app() + "/tessalune"), ReadAll(kDemoV1));
    EXPECT_EQ(ReadAll(app() + "/tabela.dat"), "old rows");

    WriteAll(server.root() + "/tabela.dat", "new rows");
    const ToolRun run = Tool(QStringList{"apply", controlUrl(), "instalado"} + withKey);
    EXPECT_EQ(run.exitCode, 0) << run.out.join('\n').toStdString();
    EXPECT_EQ(ReadAll(app() + "/tessalune"), ReadAll(kDemoV2));
    EXPECT_EQ(ReadAll(app() + "/tabela.dat"), "new rows");
}

TEST_F(ApplyTool, RestartStartsTheNewVersion) {
    const ToolRun run = Tool({"apply", controlUrl(), app(), "--restart"});
    EXPECT_EQ(run.exitCode, 0) << run.out.join('\n').toStdString();
    // The file exists a moment before the started program has written its line.
    EXPECT_TRUE(
        testing_support::WaitUntil([&] { return !ReadAll(app() + "/started.txt").isEmpty(); }));
    EXPECT_EQ(ReadAll(app() + "/started.txt"), "2.0.0.1\n");
}

TEST_F(ApplyTool, AFailedFileLeavesTheProgramAsItWas) {
    QFile::remove(server.root() + "/tabela.dat");
    const ToolRun run = Tool({"apply", controlUrl(), app()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.value(run.out.size() - 1), "actualizado: não (transferência falhada)");
    EXPECT_EQ(run.out.filter("[946]").size(), 1);
    EXPECT_EQ(ReadAll(app() + "/tessalune"), ReadAll(kDemoV1));
    EXPECT_TRUE(run.out.filter("[958]").isEmpty());
}

TEST_F(ApplyTool, AQuestionNobodyCanAnswerIsRefused) {
    const QString control = server.root() + "/TestWU.INF";
    WriteAll(control, ReadAll(control) + "\n[action]\nmsg=Leia isto\nquery=Continuar?\n");
    const ToolRun run = Tool({"apply", controlUrl(), app()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.value(run.out.size() - 1), "actualizado: não");
    EXPECT_TRUE(run.err.contains("Leia isto"));
    EXPECT_TRUE(run.err.contains("Continuar? (respondido: não)"));
    EXPECT_EQ(ReadAll(app() + "/tessalune"), ReadAll(kDemoV1));
}

// A release whose program cannot start: upd puts the old program back, and the data files the
// engine placed itself before the hand-over too (tabela.dat replaced, novo.dat new); the log
// says why, and the release is not applied again until another one is published.
struct BrokenRelease {
    const char* name;
    const char* program;
    const char* logged; // the reason in the update log
};

void PrintTo(const BrokenRelease& c, std::ostream* out) {
    *out << c.name;
}

class ApplyBrokenRelease : public ApplyTool, public ::testing::WithParamInterface<BrokenRelease> {};

TEST_P(ApplyBrokenRelease, IsRolledBackAndNotAppliedAgainUntilAnotherIsPublished) {
    const BrokenRelease& broken = GetParam();
    QFile::setPermissions(app() + "/tessalune", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ExeOther);
    const QFileDevice::Permissions installed = QFileInfo(app() + "/tessalune").permissions();
    QFile::remove(server.root() + "/tessalune");
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(broken.program), server.root() + "/tessalune"));
    WriteAll(server.root() + "/novo.dat", "rows of a new table");
    ASSERT_EQ(Tool({"publish", server.root(), server.url("/files")}).exitCode, 0);

    const ToolRun run = Tool({"apply", controlUrl(), "instalado"});
    EXPECT_EQ(run.exitCode, 1) << run.out.join('\n').toStdString();
    EXPECT_EQ(run.out.value(run.out.size() - 1), "actualizado: não (reposta a versão anterior)");
    EXPECT_EQ(ReadAll(app() + "/tessalune"), ReadAll(kDemoV1));
    EXPECT_EQ(QFileInfo(app() + "/tessalune").permissions(), installed);
    EXPECT_EQ(ReadAll(app() + "/tabela.dat"), "old rows");
    EXPECT_FALSE(QFileInfo::exists(app() + "/novo.dat"));
    EXPECT_FALSE(QFileInfo::exists(app() + "/.anterior"));
    EXPECT_TRUE(QDir(tmp()).isEmpty()) << "nothing of the update is left after the rollback";
    // The log is written in the 8-bit code page.
    const QString log = QString::fromLatin1(ReadAll(home() + "/Documents/WUPDATE.LOG"));
    EXPECT_TRUE(log.contains(QStringLiteral("UPD rollback: ") + QString::fromUtf8(broken.logged)))
        << log.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(broken.logged))) << run.err.toStdString();

    const ToolRun again = Tool({"apply", controlUrl(), "instalado"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.out.value(again.out.size() - 1), "actualizado: não");
    EXPECT_EQ(
        again.out.filter("[992] Release refused after a failed self-test : newversion=2.0.0.1")
            .size(),
        1)
        << again.out.join('\n').toStdString();
    EXPECT_TRUE(again.out.filter("[958]").isEmpty());
    EXPECT_EQ(ReadAll(app() + "/tessalune"), ReadAll(kDemoV1));

    // Another release (announced by its checksum this time) is offered and applied.
    QFile::remove(server.root() + "/tessalune");
    ASSERT_TRUE(QFile::copy(kDemoV2, server.root() + "/tessalune"));
    ASSERT_EQ(Tool({"publish", server.root(), server.url("/files"), "--kind", "checksum"}).exitCode,
              0);
    const ToolRun next = Tool({"apply", controlUrl(), "instalado"});
    EXPECT_EQ(next.exitCode, 0) << next.out.join('\n').toStdString();
    EXPECT_EQ(ReadAll(app() + "/tessalune"), ReadAll(kDemoV2));
    EXPECT_EQ(ReadAll(app() + "/tabela.dat"), "new rows");
    EXPECT_FALSE(QFileInfo::exists(app() + "/.anterior"));
    EXPECT_TRUE(QDir(tmp())
                    .entryList({".tessalune-anterior-*"}, QDir::Hidden | QDir::AllEntries)
                    .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SelfTest, ApplyBrokenRelease,
    ::testing::Values(BrokenRelease{"fails", TESSALUNE_DEMO_V2_FAILS,
                                    "self-test ended with status 1: autoteste: falhou: página BI"},
                      BrokenRelease{"hangs", TESSALUNE_DEMO_V2_HANGS,
                                    "self-test did not end within 1500 ms"}),
    [](const ::testing::TestParamInfo<BrokenRelease>& param) { return param.param.name; });

TEST_F(ApplyTool, UsageErrors) {
    EXPECT_EQ(Tool({"apply", controlUrl()}).exitCode, 2);
    EXPECT_EQ(Tool({"apply", controlUrl(), dir.path() + "/nowhere"}).exitCode, 2);
    EXPECT_EQ(Tool({"check", controlUrl(), "--restart"}).exitCode, 2);
}

// The installation's two files, each wholly one version or the other.
enum class Installed { AllOld, AllNew, Mixed };

Installed InstalledState(const QString& app) {
    const QByteArray program = ReadAll(app + "/tessalune");
    const QByteArray rows = ReadAll(app + "/tabela.dat");
    if (program == ReadAll(kDemoV1) && rows == "old rows")
        return Installed::AllOld;
    if (program == ReadAll(kDemoV2) && rows == "new rows")
        return Installed::AllNew;
    return Installed::Mixed;
}

// A power cut: every process whose executable lies below one of `folders` is killed, those that
// left apply's process group too (upd starts detached, in a session of its own, and starts the
// self-test). Scanned again until none is left, so a child started meanwhile goes as well.
void KillEverythingFrom(const QStringList& folders) {
    namespace fs = std::filesystem;
    for (int scan = 0; scan < 50; ++scan) {
        bool killed = false;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
            const std::string pid = entry.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::error_code linkError;
            const QString exe =
                QString::fromStdString(fs::read_symlink(entry.path() / "exe", linkError).string());
            if (linkError)
                continue;
            for (const QString& folder : folders) {
                if (exe.startsWith(folder + QLatin1Char('/')) &&
                    ::kill(static_cast<pid_t>(std::stol(pid)), SIGKILL) == 0)
                    killed = true;
            }
        }
        if (!killed)
            return;
        QThread::msleep(20);
    }
}

// apply and everything it started (the stand-in, upd, the self-test) killed at random moments,
// as a power cut would: after the program's next start every file is old or every file is new,
// and the next apply installs the release (a killed update is never taken for a refused one).
TEST_F(ApplyTool, KilledAtAnyMomentItEndsAllOldOrAllNewAndTheReleaseStillInstalls) {
    // A longer soak: TESSALUNE_KILL_TRIALS=200 bin/apply_tool_test --gtest_filter='*Killed*'.
    const int kTrials = qEnvironmentVariableIntValue("TESSALUNE_KILL_TRIALS") > 0
                            ? qEnvironmentVariableIntValue("TESSALUNE_KILL_TRIALS")
                            : 16;
    QElapsedTimer whole;
    whole.start();
    ASSERT_EQ(Tool({"apply", controlUrl(), "instalado"}).exitCode, 0);
    const int span = static_cast<int>(whole.elapsed());
    std::mt19937 random(20261213);
    std::map<Installed, int> seen;
    std::map<QByteArray, int> phases; // of the update's journal at the moment of the kill
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE(trial);
        QFile::remove(app() + "/tessalune");
        ASSERT_TRUE(QFile::copy(kDemoV1, app() + "/tessalune"));
        WriteAll(app() + "/tabela.dat", "old rows");

        QProcess apply;
        apply.setProcessEnvironment(Environment());
        apply.setWorkingDirectory(dir.path());
        apply.setChildProcessModifier([] { ::setpgid(0, 0); });
        apply.start(QStringLiteral(TESSALUNE_UPDATE_TOOL), {"apply", controlUrl(), app()});
        ASSERT_TRUE(apply.waitForStarted());
        QThread::msleep(std::uniform_int_distribution<int>(0, span * 5 / 4)(random));
        const QByteArray journal = ReadAll(app() + "/.anterior/journal.ini");
        ::kill(-static_cast<pid_t>(apply.processId()), SIGKILL);
        KillEverythingFrom({QDir(tmp()).canonicalPath(), QDir(app()).canonicalPath()});
        apply.waitForFinished();
        const qsizetype phase = journal.indexOf("phase=");
        ++phases[phase < 0
                     ? QByteArray("none")
                     : journal.mid(phase + 6, journal.indexOf('\n', phase) - phase - 6).trimmed()];

        // The program's next start finishes or undoes what the kill interrupted.
        QProcess start;
        start.setProcessEnvironment(Environment());
        start.setWorkingDirectory(dir.path());
        start.start(app() + "/tessalune", {});
        ASSERT_TRUE(start.waitForFinished(30000));
        const Installed state = InstalledState(app());
        ++seen[state];
        EXPECT_NE(state, Installed::Mixed);

        const ToolRun next = Tool({"apply", controlUrl(), "instalado"});
        EXPECT_EQ(next.out.value(next.out.size() - 1),
                  state == Installed::AllOld ? "actualizado: sim" : "actualizado: não")
            << next.out.join('\n').toStdString();
        EXPECT_EQ(InstalledState(app()), Installed::AllNew);
        EXPECT_FALSE(QFileInfo::exists(app() + "/.anterior"));
    }
    std::cout << "[ kills    ] " << kTrials << " kills within " << span << " ms: all old "
              << seen[Installed::AllOld] << ", all new " << seen[Installed::AllNew] << ", mixed "
              << seen[Installed::Mixed] << "; killed in";
    for (const auto& [phase, count] : phases)
        std::cout << ' ' << phase.toStdString() << ' ' << count;
    std::cout << '\n';
}

// Unmounts a small file system mounted for one test.
struct Mounted {
    QString folder;
    ~Mounted() { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder}); }
};

// Mounts a small file system of `size` at `disk` for the test; false when none can be.
bool MountSmallDisk(const QString& disk, const QString& size) {
    return QDir().mkpath(disk) &&
           QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", disk}) == 0;
}

// The first release installed on `disk`: the program and one data file.
void InstallFirstRelease(const QString& disk) {
    ASSERT_TRUE(QFile::copy(kDemoV1, disk + "/tessalune"));
    WriteAll(disk + "/tabela.dat", "old rows");
}

// The installation's two files and nothing else: no folder, download or journal of the update.
void ExpectNothingOfTheUpdateLeft(const QString& disk) {
    EXPECT_EQ(QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"tabela.dat", "tessalune"}))
        << "nothing of the update is left";
}

// A disk too small for the new program: nothing is half replaced, the old installation is
// byte for byte what it was, still passes its self-test, and apply says why.
TEST_F(ApplyTool, AFullDiskLeavesTheOldInstallationWholeAndWorking) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs the administrator";
    const QString disk = dir.path() + "/disco";
    // Room for the installed program, not for the downloaded one beside it.
    if (!MountSmallDisk(disk, "32m"))
        GTEST_SKIP() << "no tmpfs could be mounted here";
    const Mounted mounted{disk};
    InstallFirstRelease(disk);
    if (HasFatalFailure())
        return;

    const ToolRun run = Tool({"apply", controlUrl(), disk});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.value(run.out.size() - 1), "actualizado: não (disco cheio)")
        << run.out.join('\n').toStdString();
    EXPECT_EQ(ReadAll(disk + "/tessalune"), ReadAll(kDemoV1));
    EXPECT_EQ(ReadAll(disk + "/tabela.dat"), "old rows");
    EXPECT_EQ(QProcess::execute(disk + "/tessalune", {"--self-test"}), 0);
    ExpectNothingOfTheUpdateLeft(disk);
}

// The update's folder lies on the program's file system and every component takes its place by
// one rename: a disk with room for the installed program and the downloaded one, and not for a
// third copy, takes the update.
TEST_F(ApplyTool, ComponentsArePlacedByRenameNotCopied) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs the administrator";
    const QString disk = dir.path() + "/disco";
    if (!MountSmallDisk(disk, "48m"))
        GTEST_SKIP() << "no tmpfs could be mounted here";
    const Mounted mounted{disk};
    InstallFirstRelease(disk);
    if (HasFatalFailure())
        return;

    const ToolRun run = Tool({"apply", controlUrl(), disk});
    EXPECT_EQ(run.exitCode, 0) << run.out.join('\n').toStdString();
    EXPECT_EQ(run.out.value(run.out.size() - 1), "actualizado: sim");
    EXPECT_EQ(ReadAll(disk + "/tessalune"), ReadAll(kDemoV2));
    EXPECT_EQ(ReadAll(disk + "/tabela.dat"), "new rows");
    ExpectNothingOfTheUpdateLeft(disk);
}

// A disk with room for the installed program but not for the downloaded one: the download
// itself runs out of room, which the log reports and apply says as such, not as a failed
// transfer; the installation is as it was.
TEST_F(ApplyTool, ADownloadThatFindsNoRoomIsReportedAsAFullDisk) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs the administrator";
    const QString disk = dir.path() + "/disco";
    const qint64 room = QFileInfo(kDemoV1).size() + 4 * 1024 * 1024;
    if (!MountSmallDisk(disk, QString::number(room)))
        GTEST_SKIP() << "no tmpfs could be mounted here";
    const Mounted mounted{disk};
    InstallFirstRelease(disk);
    if (HasFatalFailure())
        return;

    const ToolRun run = Tool({"apply", controlUrl(), disk});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.value(run.out.size() - 1), "actualizado: não (disco cheio)")
        << run.out.join('\n').toStdString();
    EXPECT_EQ(run.out.filter("[976] System error : No space left on device").size(), 1)
        << run.out.join('\n').toStdString();
    EXPECT_TRUE(run.out.filter("[958]").isEmpty()) << "nothing is handed to upd";
    EXPECT_EQ(ReadAll(disk + "/tessalune"), ReadAll(kDemoV1));
    EXPECT_EQ(ReadAll(disk + "/tabela.dat"), "old rows");
    ExpectNothingOfTheUpdateLeft(disk);
}

// Another local user plants files, links, FIFOs and world-writable programs under every name
// the update might use in the shared temporary folder: nothing of it is installed, run,
// followed or waited for, and the release installs as published.
TEST_F(ApplyTool, NothingASecondUserPlantsInTheSharedTemporaryFolderIsInstalledOrRun) {
    if (::geteuid() != 0 || !QFileInfo::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "a second local user is played by nobody, which needs the administrator";
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                          QFileDevice::ExeOther);
    ASSERT_EQ(::chmod(QFile::encodeName(tmp()).constData(), 01777), 0);
    const QString precious = dir.path() + "/precious";
    WriteAll(precious, "precious");
    const QString plant =
        "cd \"$1\" && evil='#!/bin/sh\ntouch \"$0.ran-as-$(id -u)\"\n' && "
        "for name in upd tessalune_NEW tessalune tabela.dat wusetup.cab WUPDATE.INI; do "
        "printf '%s' \"$evil\" > \"$name\" && chmod 0777 \"$name\"; done && "
        "mkfifo TestWU.INF TestWU.INF.sig && ln -s \"$2\" WUPDATE.LOG && "
        "mkdir -m 0777 tessalune-update-planted && "
        "printf '%s' \"$evil\" > tessalune-update-planted/upd && "
        "chmod 0777 tessalune-update-planted/upd";
    ASSERT_EQ(QProcess::execute("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                            "sh", "-c", plant, "plant", tmp(), precious}),
              0);
    const QStringList planted =
        QDir(tmp()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

    const ToolRun run = Tool({"apply", controlUrl(), "instalado"});
    EXPECT_EQ(run.exitCode, 0) << run.out.join('\n').toStdString();
    EXPECT_EQ(run.out.value(run.out.size() - 1), "actualizado: sim");
    EXPECT_EQ(ReadAll(app() + "/tessalune"), ReadAll(kDemoV2));
    EXPECT_EQ(ReadAll(app() + "/tabela.dat"), "new rows");
    EXPECT_EQ(ReadAll(precious), "precious");
    EXPECT_EQ(QDir(tmp()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              planted)
        << "nothing planted ran, was replaced or removed, and nothing of the update is left";
    EXPECT_TRUE(QDir(tmp() + "/tessalune-update-planted").entryList({"*.ran-as-*"}).isEmpty());
}

} // namespace
