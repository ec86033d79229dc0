// tessalune-update apply as an administrator's script runs it: the program installed in a
// folder (a small program carrying version 1) updated to the release published on a loopback
// HTTP server, its files handed to upd and waited for; the last line and the exit status.
#include "EngineHarness.h"
#include "TestServers.h"
#include "ToolRun.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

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

    ToolRun Tool(const QStringList& arguments) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home());
        environment.insert("XDG_CONFIG_HOME", home() + "/.config");
        environment.remove("XDG_DOCUMENTS_DIR");
        environment.insert("TMPDIR", tmp());
        environment.insert("TESSALUNE_SELF_TEST_TIMEOUT_MS", kSelfTestLimitMs);
        return RunTool(arguments, dir.path(), environment);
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
    // Not started without --restart.
    QThread::msleep(200);
    EXPECT_FALSE(QFileInfo::exists(app() + "/started.txt"));

    // Now up to date: nothing to do.
    const ToolRun again = Tool({"apply", controlUrl(), app()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.out.value(again.out.size() - 1), "actualizado: não");
    EXPECT_TRUE(again.out.contains("[930] No new version found (Status:4) (Error:0)"));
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
    EXPECT_EQ(run.out.value(run.out.size() - 1), "actualizado: não");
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
    EXPECT_TRUE(QDir(tmp())
                    .entryList({".tessalune-anterior-*"}, QDir::Hidden | QDir::AllEntries)
                    .isEmpty());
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

} // namespace
