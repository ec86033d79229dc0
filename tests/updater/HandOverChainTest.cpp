// The chain after a download, with the functions the engine calls: a release published with
// tessalune-update publish, its files placed one by one, upd written out of the program's
// cabinet and handed the components; the program comes back in its new version.
#include "UpdRunner.h"
#include "selfupdate/apply/HandOver.h"
#include "selfupdate/apply/PostDownload.h"
#include "selfupdate/core/ControlFile.h"
#include "selfupdate/core/Prefixes.h"
#include "updater/payload/UpdaterPayload.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using namespace upd_test;

std::string Program(const char* version) {
    return std::string("#!/bin/sh\necho ") + version + " \"$@\" > ran.tmp && mv ran.tmp ran\n";
}

TEST(HandOverChain, APublishedReleaseReplacesTheRunningProgramAndRestartsIt) {
    UpdFolders folders; // app: installed version 1; source: the engine's temporary folder
    TempFolder release;
    WriteBytes(folders.app / "tessalune", Program("v1"));
    ::chmod((folders.app / "tessalune").c_str(), 0751);
    WriteBytes(release / "tessalune", Program("v2"));
    ::chmod((release / "tessalune").c_str(), 0755);
    std::filesystem::create_directories(release / "dados");
    WriteBytes(release / "dados" / "tabela.dat", "v2 rows");

    QProcess publish;
    publish.start(QStringLiteral(TESSALUNE_UPDATE_TOOL),
                  {"publish", Q(release.path()), "http://127.0.0.1:1/r", "--kind", "checksum"});
    ASSERT_TRUE(publish.waitForFinished(30000));
    ASSERT_EQ(publish.exitCode(), 0) << publish.readAllStandardError().toStdString();

    // What the engine reads from the control file, {APP} being the program's folder.
    selfupdate::PrefixFolders prefixes = selfupdate::DefaultPrefixFolders(Q(folders.source.path()));
    prefixes.app = Q(folders.app.path());
    selfupdate::ControlFile control(Q(release / "TestWU.INF"));
    control.setPathExpander(
        [&](const QString& text) { return selfupdate::ExpandPrefixes(text, prefixes); });
    selfupdate::apply::PostDownloadSettings settings;
    settings.appComps = control.readPath("application", "appcomps");
    settings.extractCab = true;

    // Each file "downloaded" into the temporary folder, then placed.
    bool componentsIncluded = false;
    for (int n = 1; n <= control.readInteger("files", "count", 0); ++n) {
        const auto entry = control.readFileEntry(n);
        const QString name = entry.url.section('/', -1);
        const QString served = entry.url.section("/r/", 1);
        std::filesystem::copy_file(release / served.toStdString(),
                                   folders.source / name.toStdString());
        const auto placed = selfupdate::apply::ProcessDownloadedFile(
            {name, Q(folders.source.path()), entry.targetDir, entry.localVersion, entry.compressed},
            settings, Q(folders.app.path()));
        EXPECT_TRUE(placed.ok) << name.toStdString();
        componentsIncluded = componentsIncluded || placed.applicationComponent;
    }
    ASSERT_TRUE(componentsIncluded);
    EXPECT_EQ(ReadBytes(folders.app / "dados" / "tabela.dat"), "v2 rows");
    EXPECT_EQ(ReadBytes(folders.app / "tessalune"), Program("v1")); // still running

    // The restart: upd out of the cabinet, the hand-over file, the command line.
    const QString upd = updater::ExtractUpdaterTo(Q(folders.source.path()));
    ASSERT_FALSE(upd.isEmpty());
    ASSERT_TRUE(HandOverSource(folders));
    selfupdate::apply::UpdaterHandOver handOver;
    handOver.processId = EndedProcessId();
    handOver.appName = control.readPath("application", "appname");
    handOver.currentFolder = Q(folders.app.path());
    handOver.appParam = QStringLiteral("--depois");
    handOver.tempFolder = Q(folders.source.path());
    handOver.appComps = settings.appComps;
    QProcess updater;
    PrepareUpd(updater, folders, selfupdate::apply::UpdaterArguments(handOver));
    updater.setProgram(upd);
    updater.start();
    ASSERT_TRUE(updater.waitForFinished(30000));

    EXPECT_EQ(ReadBytes(folders.app / "tessalune"), Program("v2"));
    EXPECT_EQ(ModeOf(folders.app / "tessalune"), 0751u);
    EXPECT_FALSE(std::filesystem::exists(folders.source / "WUPDATE.INI"));
    QElapsedTimer waited;
    waited.start();
    while (!std::filesystem::exists(folders.app / "ran") && waited.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_EQ(ReadBytes(folders.app / "ran"), "v2 --depois\n");
}

} // namespace
