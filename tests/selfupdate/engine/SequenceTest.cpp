// The update's conductor against a real HTTP server on loopback: what a whole run comes to, one
// value per way it can end, the steps it went through in their order, a full disk told apart
// from other failed transfers, and a Cancel() from another thread while a transfer stalls.
#include "EngineHarness.h"
#include "ScriptedPerson.h"
#include "TestServers.h"
#include "support/WaitUntil.h"

#include "selfupdate/check/ReleaseSignature.h"
#include "selfupdate/engine/UpdateSequence.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace enginetest;
using namespace selfupdate;

namespace {

const char* const kNames[] = {"Success",           "NoUpdate",       "Refused",        "Cancelled",
                              "NoControlFile",     "DownloadError",  "ShortBody",      "TooLarge",
                              "DiskFull",          "DigestMismatch", "InvalidArchive", "NotPlaced",
                              "UpdaterNotStarted", "Failed"};

} // namespace

namespace selfupdate {
void PrintTo(UpdateResult result, std::ostream* os) {
    *os << kNames[static_cast<int>(result)];
}
void PrintTo(UpdateStep step, std::ostream* os) {
    *os << static_cast<int>(step);
}
} // namespace selfupdate

namespace {

// One file, downloaded whatever is installed, into the harness's target folder.
QByteArray OneFileRelease(const HttpServer& server, const EngineHarness& h, const QString& file) {
    QString text = "[update]\r\nunconditional=1\r\n[files]\r\ncount=1\r\n"
                   "[file1]\r\nurl={srv}/files/{file}\r\ntargetdir={target}\r\n";
    text.replace("{srv}", server.url(""))
        .replace("{file}", file)
        .replace("{target}", h.targetDir());
    return text.toUtf8();
}

class Sequence : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);
        ASSERT_TRUE(server.start());
        qputenv("TMPDIR", h.tempDir().toUtf8());
        h.engine.UseWinTempDir = true;
        h.engine.UpdateUpdate = wuuSilent;
        h.engine.URL = server.url("/files/update.inf");
        server.putFile("a.dat", QByteArray(64 * 1024, 'n'));
        WriteAll(h.targetDir() + "a.dat", "old a");
        server.putFile("update.inf", OneFileRelease(server, h, "a.dat"));
    }
    void TearDown() override { qunsetenv("TMPDIR"); }

    // Nothing of an update that did not happen is left: the old file, and no file in the
    // temporary folder but the mark of the engine's own update folder, which goes with the
    // engine.
    void ExpectNothingChanged() const {
        EXPECT_EQ(ReadAll(h.targetDir() + "a.dat"), "old a");
        QStringList left;
        QDirIterator files(h.tempDir(), QDir::Files | QDir::Hidden | QDir::System,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            if (QFileInfo(file).fileName() != ".owner")
                left << file;
        }
        EXPECT_TRUE(left.isEmpty()) << "left behind: " << left.join(' ').toStdString();
        EXPECT_TRUE(h.leftoverTempFiles().isEmpty());
    }

    QTemporaryDir config;
    HttpServer server;
    EngineHarness h;
};

struct RunCase {
    const char* name;
    std::function<void(Sequence&, HttpServer&, EngineHarness&, ScriptedPerson&)> arrange;
    UpdateResult expected;
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class SequenceRun : public Sequence, public ::testing::WithParamInterface<RunCase> {};

TEST_P(SequenceRun, EndsWithOneValueThatSaysHow) {
    ScriptedPerson person;
    h.engine.SetPersonInterface(&person);
    GetParam().arrange(*this, server, h, person);
    UpdateSequence sequence(h.engine);
    const UpdateOutcome outcome = sequence.Run(false);
    EXPECT_EQ(outcome.result, GetParam().expected);
    if (outcome.succeeded())
        EXPECT_EQ(ReadAll(h.targetDir() + "a.dat"), QByteArray(64 * 1024, 'n'));
    else
        ExpectNothingChanged();
}

// A signed release whose file has another digest than its signed section gives.
void ServeSignedWithWrongDigest(HttpServer& server, EngineHarness& h) {
    const signing::KeyPair publisher = *signing::GenerateKeyPair();
    const QByteArray other = QCryptographicHash::hash("not a", QCryptographicHash::Sha256).toHex();
    const QByteArray control =
        OneFileRelease(server, h, "a.dat")
            .replace("[update]\r\n", "[update]\r\nsigned=2026-12-13T10:00:00Z\r\n") +
        "sha256=" + other + "\r\n";
    server.putFile("update.inf", control);
    server.putFile("update.inf.sig",
                   QByteArray::fromStdString(
                       signing::ToBase64(signing::Sign(publisher, control.toStdString())) + "\n"));
    h.engine.PublicKeys = QString::fromStdString(signing::ToBase64(publisher.publicKey));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SequenceRun,
    ::testing::Values(
        RunCase{"success", [](Sequence&, HttpServer&, EngineHarness&, ScriptedPerson&) {},
                UpdateResult::Success},
        RunCase{"no_update",
                [](Sequence&, HttpServer& server, EngineHarness&, ScriptedPerson&) {
                    server.putFile("update.inf", "[update]\r\nunconditional=1\r\n");
                },
                UpdateResult::NoUpdate},
        RunCase{"refused",
                [](Sequence&, HttpServer& server, EngineHarness& h, ScriptedPerson&) {
                    server.putFile("update.inf", OneFileRelease(server, h, "a.dat") +
                                                     "[action]\r\nquery=Continuar?\r\n");
                },
                UpdateResult::Refused},
        RunCase{"cancelled",
                [](Sequence&, HttpServer&, EngineHarness& h, ScriptedPerson&) {
                    // The person cancels once the file itself arrives.
                    auto arriving = std::make_shared<bool>(false);
                    h.engine.OnFileProgress = [arriving](QObject*, const QString& name, long,
                                                         long) {
                        *arriving = *arriving || name.endsWith("a.dat");
                    };
                    h.engine.OnProgressCancel = [arriving](QObject*, bool& cancel) {
                        cancel = *arriving;
                    };
                },
                UpdateResult::Cancelled},
        RunCase{"download_error",
                [](Sequence&, HttpServer& server, EngineHarness& h, ScriptedPerson&) {
                    server.putFile("update.inf", OneFileRelease(server, h, "missing.dat"));
                },
                UpdateResult::DownloadError},
        RunCase{"no_control_file",
                [](Sequence&, HttpServer& server, EngineHarness& h, ScriptedPerson&) {
                    h.engine.URL = server.url("/files/missing.inf");
                },
                UpdateResult::NoControlFile},
        RunCase{"digest_mismatch",
                [](Sequence&, HttpServer& server, EngineHarness& h, ScriptedPerson&) {
                    ServeSignedWithWrongDigest(server, h);
                },
                UpdateResult::DigestMismatch}),
    [](const ::testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

TEST_F(Sequence, ReportsEveryStepInItsOrder) {
    UpdateSequence sequence(h.engine);
    QList<StepOutcome> steps;
    QObject::connect(&sequence, &UpdateSequence::StepFinished,
                     [&](const StepOutcome& step) { steps.append(step); });
    ASSERT_TRUE(sequence.Run(false).succeeded());
    QList<UpdateStep> order;
    for (const StepOutcome& step : steps) {
        order.append(step.step);
        EXPECT_TRUE(step.succeeded()) << static_cast<int>(step.step);
    }
    EXPECT_EQ(order, (QList<UpdateStep>{UpdateStep::Connect, UpdateStep::ControlFile,
                                        UpdateStep::CompareVersions, UpdateStep::FileList,
                                        UpdateStep::Disconnect, UpdateStep::Update}));
    EXPECT_EQ(steps.at(2).value, ukUnconditional);
}

TEST_F(Sequence, ACheckNamesTheReleaseItFound) {
    server.putFile("update.inf", "[update]\r\nnewversion=9.9.9.9\r\nlocalversion=" +
                                     QCoreApplication::applicationFilePath().toUtf8() + "\r\n");
    const UpdateOutcome checked = UpdateSequence(h.engine).Check(false);
    EXPECT_EQ(checked.result, UpdateResult::Success);
    EXPECT_EQ(checked.release.kind, ukVersionBased);
    EXPECT_EQ(checked.release.newInfo, "9.9.9.9");
    EXPECT_EQ(checked.release.releaseKey(), "9.9.9.9");
    EXPECT_EQ(h.engine.NewVersionAvailable(false), true) << "the facade gives the same answer";
}

// Unmounts a small file system mounted for one test.
struct Mounted {
    QString folder;
    ~Mounted() { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder}); }
};

// A download that finds no room is a full disk, in the log's report and in the outcome, and
// leaves the installed file and the disk as they were.
TEST_F(Sequence, ADownloadThatFindsNoRoomIsAFullDisk) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs the administrator";
    const QString disk = h.workDir() + "/disco";
    ASSERT_TRUE(QDir().mkpath(disk));
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", disk}) != 0)
        GTEST_SKIP() << "no tmpfs could be mounted here";
    const Mounted mounted{disk};
    // Program folder, temporary folder and target on the small disk, as an installation on a
    // full partition has them.
    ASSERT_TRUE(QDir().mkpath(disk + "/tmp"));
    qputenv("TMPDIR", QFile::encodeName(disk + "/tmp"));
    ASSERT_TRUE(QDir::setCurrent(disk)); // the harness puts its own folder back
    WriteAll(disk + "/a.dat", "old a");
    server.putFile("a.dat", QByteArray(4 * 1024 * 1024, 'n'));
    QString text = QString::fromUtf8(OneFileRelease(server, h, "a.dat"));
    server.putFile("update.inf", text.replace(h.targetDir(), disk + "/").toUtf8());

    const UpdateOutcome outcome = UpdateSequence(h.engine).Run(false);
    EXPECT_EQ(outcome.result, UpdateResult::DiskFull);
    EXPECT_EQ(PortugueseReason(outcome.result), "disco cheio");
    EXPECT_TRUE(
        h.logLines().contains("[976] System error : No space left on device (Status:1) (Error:23)"))
        << h.logLines().join('\n').toStdString();
    EXPECT_EQ(ReadAll(disk + "/a.dat"), "old a");
    EXPECT_EQ(QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"a.dat", "tmp"}));
    EXPECT_TRUE(QDir(disk + "/tmp").isEmpty()) << "nothing of the update is left";
}

// Cancel() from another thread while the sequence runs on a thread of its own, as the start-up
// check runs it, and its second file stalls: the run ends cancelled and the first file goes
// back. (ThreadSanitizer too.)
TEST_F(Sequence, ACancelFromAnotherThreadEndsTheRunCancelled) {
    QString text = "[update]\r\nunconditional=1\r\n[files]\r\ncount=2\r\n"
                   "[file1]\r\nurl={srv}/files/a.dat\r\ntargetdir={target}\r\n"
                   "[file2]\r\nurl={srv}/slow/8192\r\ntargetdir={target}\r\n";
    text.replace("{srv}", server.url("")).replace("{target}", h.targetDir());
    server.putFile("update.inf", text.toUtf8());
    h.engine.OnStatus = nullptr; // the harness's list of reports is not made for two threads
    UpdateOutcome outcome;
    const std::unique_ptr<QThread> worker(
        QThread::create([&] { outcome = UpdateSequence(h.engine).Run(false); }));
    worker->start();
    // The first file is placed and the second has begun to arrive (and stalls) in the update's
    // folder.
    const QString temp = h.tempDir();
    const auto stalled = [&] {
        if (ReadAll(h.targetDir() + "a.dat") == "old a")
            return false;
        for (const QString& folder : QDir(temp).entryList({"tessalune-update-*"}, QDir::Dirs))
            if (!QDir(temp + folder).entryList({"WUPD*"}, QDir::Files).isEmpty())
                return true;
        return false;
    };
    EXPECT_TRUE(testing_support::WaitUntil(stalled, 30000));
    std::thread canceller([&h = h] { h.engine.Cancel(); });
    canceller.join();
    ASSERT_TRUE(worker->wait(30000));
    EXPECT_EQ(outcome.result, UpdateResult::Cancelled);
    ExpectNothingChanged();
}

} // namespace
