// A program in version 1 updates itself to version 2 from a loopback HTTP server: the release
// is published with tessalune-update publish, the program runs DoUpdate, hands over to upd
// and ends; upd replaces it and starts version 2. Also the program killed during its download
// and upd killed during its copies: nothing is half replaced and the program still starts.
#include "EngineHarness.h"
#include "TestServers.h"
#include "placing/Platform.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <utility>

using namespace enginetest;

namespace {

const QString kDemoV1 = QStringLiteral(TESSALUNE_DEMO_V1);
const QString kDemoV2 = QStringLiteral(TESSALUNE_DEMO_V2);
const QString kDemoV2Fails = QStringLiteral(TESSALUNE_DEMO_V2_FAILS);

bool WaitFor(const std::function<bool()>& condition) {
    return testing_support::WaitUntil(condition, 30000);
}

// The machine of one test: the installed program, a home, a temporary folder, a server.
class Installation {
public:
    Installation() {
        for (const QString& folder : {app(), home() + "/Documents", tmp()})
            QDir().mkpath(folder);
        QFile::copy(kDemoV1, app() + "/tessalune");
    }
    QString app() const { return dir_.path() + "/app"; }
    QString home() const { return dir_.path() + "/home"; }
    QString tmp() const { return dir_.path() + "/tmp"; }

    // Version 2 (and the extra executables, copies of it) published on the server.
    bool Publish(const QStringList& extras = {}, const QString& release = kDemoV2) {
        if (!server.start())
            return false;
        QFile::copy(release, server.root() + "/tessalune");
        for (const QString& extra : extras) {
            QFile::copy(release, server.root() + "/" + extra);
            QFile::copy(kDemoV1, app() + "/" + extra);
        }
        QProcess publish;
        publish.start(QStringLiteral(TESSALUNE_UPDATE_TOOL),
                      {"publish", server.root(), server.url("/files")});
        return publish.waitForFinished(30000) && publish.exitCode() == 0;
    }

    QProcessEnvironment Environment(bool withUrl = true) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home());
        environment.insert("XDG_CONFIG_HOME", home() + "/.config");
        environment.remove("XDG_DOCUMENTS_DIR");
        environment.insert("TMPDIR", tmp());
        environment.remove("TESSALUNE_UPDATE_URL");
        if (withUrl)
            environment.insert("TESSALUNE_UPDATE_URL", server.url("/files/TestWU.INF"));
        return environment;
    }

    void Start(QProcess& program, const QProcessEnvironment& environment) const {
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home());
        program.setProgram(app() + "/tessalune");
        program.start();
    }

    // Runs the installed program without an update address: it only notes its version.
    bool RunPlain() const {
        QProcess program;
        Start(program, Environment(false));
        return program.waitForFinished(30000) && program.exitStatus() == QProcess::NormalExit &&
               program.exitCode() == 0;
    }

    // Runs the installed program against the server with one of upd's test pauses set: it
    // hands over to upd and ends.
    bool RunVersionOneUntilHandOver(const QString& pause, const QString& ms) const {
        QProcessEnvironment slow = Environment();
        slow.insert(pause, ms);
        QProcess program;
        Start(program, slow);
        return program.waitForFinished(60000) && program.exitCode() == 0;
    }

    // The folder the running update made for itself below the temporary folder; empty when
    // there is none.
    QString UpdateFolder() const {
        const QStringList found =
            QDir(tmp()).entryList({QStringLiteral("tessalune-update-*")}, QDir::Dirs);
        return found.isEmpty() ? QString() : tmp() + "/" + found.first();
    }

    QStringList Started() const {
        return QString::fromUtf8(ReadAll(app() + "/started.txt")).split('\n', Qt::SkipEmptyParts);
    }

    HttpServer server;

private:
    QTemporaryDir dir_;
};

// The process whose executable is path (the updater the engine wrote out), or 0.
pid_t ProcessRunning(const QString& path) {
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString entry = it.next();
        bool number = false;
        const int pid = QFileInfo(entry).fileName().toInt(&number);
        if (number && QFileInfo(entry + "/exe").symLinkTarget() == path)
            return static_cast<pid_t>(pid);
    }
    return 0;
}

TEST(EndToEnd, VersionOneUpdatesItselfAndVersionTwoComesBack) {
    Installation machine;
    ASSERT_TRUE(machine.Publish());
    QProcess v1;
    machine.Start(v1, machine.Environment());
    ASSERT_TRUE(v1.waitForFinished(60000));
    EXPECT_EQ(v1.exitCode(), 0);

    ASSERT_TRUE(WaitFor([&] { return machine.Started().size() >= 2; }))
        << ReadAll(machine.app() + "/WUPDATE.LOG").toStdString();
    EXPECT_EQ(machine.Started(), QStringList({"1.0.0.1", "2.0.0.1"}));
    EXPECT_EQ(ReadAll(machine.app() + "/tessalune"), ReadAll(kDemoV2));
    EXPECT_TRUE(QFileInfo(machine.app() + "/tessalune").isExecutable());
    EXPECT_FALSE(QFileInfo::exists(machine.app() + "/.anterior")) << "the kept files are removed";
    EXPECT_TRUE(QDir(machine.tmp()).isEmpty()) << "nothing of the update is left behind";
    // Version 2 found nothing newer and did not update again.
    QThread::msleep(300);
    EXPECT_EQ(machine.Started().size(), 2);
}

TEST(EndToEnd, KilledDuringTheDownloadNothingIsReplaced) {
    Installation machine;
    ASSERT_TRUE(machine.Publish());
    // A second file that never finishes arriving.
    const QString control = machine.server.root() + "/TestWU.INF";
    QString text = QString::fromUtf8(ReadAll(control));
    text.replace(QRegularExpression("count=1"), "count=2");
    text += "\n[file2]\nurl=" + machine.server.url("/slow/8192") + "\ntargetdir={APP}\\\n";
    WriteAll(control, text.toUtf8());

    QProcess v1;
    machine.Start(v1, machine.Environment());
    ASSERT_TRUE(WaitFor([&] {
        const QString folder = machine.UpdateFolder();
        return !folder.isEmpty() && !QDir(folder).entryList({"WUPD*"}, QDir::Files).isEmpty() &&
               QFileInfo::exists(folder + "/tessalune_NEW");
    })) << ReadAll(machine.app() + "/WUPDATE.LOG").toStdString();
    v1.kill();
    v1.waitForFinished();

    EXPECT_EQ(ReadAll(machine.app() + "/tessalune"), ReadAll(kDemoV1));
    EXPECT_FALSE(QFileInfo::exists(machine.UpdateFolder() + "/upd"));
    ASSERT_FALSE(machine.UpdateFolder().isEmpty());
    ASSERT_TRUE(machine.RunPlain());
    EXPECT_EQ(machine.Started(), QStringList({"1.0.0.1", "1.0.0.1"}));
    EXPECT_TRUE(machine.UpdateFolder().isEmpty()) << "the next start removes the killed update's";
}

TEST(EndToEnd, UpdKilledDuringItsCopiesLeavesEveryFileWhole) {
    Installation machine;
    const QStringList extras = {"ajuda", "conversor"};
    ASSERT_TRUE(machine.Publish(extras));
    // Every component takes its place by one rename, each after a pause.
    ASSERT_TRUE(machine.RunVersionOneUntilHandOver("TESSALUNE_TEST_COPY_PAUSE_MS", "700"));

    const QString updPath = machine.UpdateFolder() + "/upd";
    pid_t upd = 0;
    ASSERT_TRUE(WaitFor([&] {
        upd = ProcessRunning(updPath);
        return upd != 0 || machine.Started().size() >= 2;
    }));
    ASSERT_NE(upd, 0) << "upd ended before it could be stopped";
    const QByteArray v1Bytes = ReadAll(kDemoV1);
    const QByteArray v2Bytes = ReadAll(kDemoV2);
    // Killed once the first file is in place, while upd waits to place the second.
    ASSERT_TRUE(WaitFor([&] { return ReadAll(machine.app() + "/ajuda") == v2Bytes; }))
        << QDir(machine.app()).entryList(QDir::AllEntries | QDir::Hidden).join(' ').toStdString();
    ::kill(upd, SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return ProcessRunning(updPath) == 0; }));

    EXPECT_EQ(ReadAll(machine.app() + "/ajuda"), v2Bytes);
    EXPECT_EQ(ReadAll(machine.app() + "/conversor"), v1Bytes);
    EXPECT_EQ(ReadAll(machine.app() + "/tessalune"), v1Bytes);
    // The next start undoes the interrupted update: all old again, and not refused.
    ASSERT_TRUE(machine.RunPlain());
    EXPECT_EQ(machine.Started().size(), 2);
    for (const char* file : {"tessalune", "ajuda", "conversor"})
        EXPECT_EQ(ReadAll(machine.app() + "/" + file), v1Bytes) << file;
    EXPECT_FALSE(QFileInfo::exists(machine.app() + "/.anterior"));
}

// A release that fails its self-test, with upd killed while it puts the old files back: every
// file is wholly old or wholly new, and the program's next start finishes the rollback (and,
// its own executable put back, runs as version 1).
TEST(EndToEnd, UpdKilledDuringTheRollbackTheNextStartFinishesIt) {
    Installation machine;
    const QStringList files = {"tessalune", "ajuda", "conversor"};
    ASSERT_TRUE(machine.Publish({"ajuda", "conversor"}, kDemoV2Fails));
    ASSERT_TRUE(machine.RunVersionOneUntilHandOver("TESSALUNE_TEST_RESTORE_PAUSE_MS", "300"));

    const QByteArray v1Bytes = ReadAll(kDemoV1);
    const QByteArray v2Bytes = ReadAll(kDemoV2Fails);
    const auto oldFiles = [&] {
        int old = 0;
        for (const QString& file : files)
            old += ReadAll(machine.app() + "/" + file) == v1Bytes ? 1 : 0;
        return old;
    };
    const QString updPath = machine.UpdateFolder() + "/upd";
    pid_t upd = 0;
    ASSERT_TRUE(WaitFor([&] {
        upd = ProcessRunning(updPath);
        return upd != 0 &&
               ReadAll(machine.app() + "/.anterior/journal.ini").contains("phase=rollingback") &&
               oldFiles() >= 1;
    })) << ReadAll(machine.app() + "/WUPDATE.LOG").toStdString();
    ::kill(upd, SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return ProcessRunning(updPath) == 0; }));
    for (const QString& file : files) {
        const QByteArray now = ReadAll(machine.app() + "/" + file);
        EXPECT_TRUE(now == v1Bytes || now == v2Bytes) << file.toStdString();
    }
    EXPECT_LT(oldFiles(), files.size()) << "the kill came after the whole rollback";

    ASSERT_TRUE(machine.RunPlain());
    for (const QString& file : files)
        EXPECT_EQ(ReadAll(machine.app() + "/" + file), v1Bytes) << file.toStdString();
    EXPECT_TRUE(QFileInfo(machine.app() + "/tessalune").isExecutable());
    EXPECT_FALSE(QFileInfo::exists(machine.app() + "/.anterior"));
    EXPECT_EQ(machine.Started(), QStringList({"1.0.0.1", "1.0.0.1"}));
    const QString log = QString::fromLatin1(ReadAll(machine.app() + "/WUPDATE.LOG"));
    EXPECT_TRUE(log.contains("UPD rollback: self-test ended with status 1")) << log.toStdString();
    EXPECT_TRUE(log.contains("UPD previous version restored")) << log.toStdString();
}

// upd holds the kept folder's lock while it places and tests files. A program started by hand
// meanwhile waits for it, and when it keeps the lock for the whole wait, says so and ends
// without touching anything: it never runs on files half old and half new.
class HeldInstallation : public Installation {
public:
    HeldInstallation() {
        QDir().mkpath(app() + "/.anterior");
        lock_ = placing::platform::TryLockFile((app() + "/.anterior/lock").toStdString(),
                                               placing::platform::Lock::exclusive,
                                               placing::platform::Create::yes);
    }
    ~HeldInstallation() { Release(); }
    bool held() const { return lock_ != placing::platform::kNoHandle; }
    void Release() { placing::platform::CloseQuietly(std::exchange(lock_, -1)); }

    void StartWaiting(QProcess& program, int waitMs) const {
        QProcessEnvironment environment = Environment(false);
        environment.insert("TESSALUNE_TEST_UPDATE_WAIT_MS", QString::number(waitMs));
        Start(program, environment);
    }

private:
    placing::platform::Handle lock_ = placing::platform::kNoHandle;
};

TEST(EndToEnd, ProgramStartedDuringAPlacementRefusesWhenTheUpdateGoesOn) {
    HeldInstallation machine;
    ASSERT_TRUE(machine.held());
    QProcess program;
    machine.StartWaiting(program, 300);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 3);
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError()).contains("actualização"));
    EXPECT_TRUE(machine.Started().isEmpty()) << "the program did not run";
    EXPECT_TRUE(QFileInfo::exists(machine.app() + "/.anterior")) << "the update's files stay";
}

TEST(EndToEnd, ProgramStartedDuringAPlacementGoesOnOnceTheUpdateEnds) {
    HeldInstallation machine;
    ASSERT_TRUE(machine.held());
    QProcess program;
    machine.StartWaiting(program, 30000);
    ASSERT_TRUE(program.waitForStarted());
    EXPECT_FALSE(program.waitForFinished(500)) << "it waits while the update holds the lock";
    EXPECT_TRUE(machine.Started().isEmpty());
    machine.Release();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(machine.Started(), QStringList({"1.0.0.1"}));
}

} // namespace
