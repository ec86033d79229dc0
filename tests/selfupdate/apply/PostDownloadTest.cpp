// The placing of one downloaded file: the decisions as tables, the steps on real files.
#include "selfupdate/apply/PostDownload.h"
#include "support/ArchiveFiles.h"
#include "support/ArchiveWriters.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using selfupdate::apply::DownloadedFile;
using selfupdate::apply::IsApplicationComponent;
using selfupdate::apply::PlanPostDownload;
using selfupdate::apply::PostDownloadSettings;
using selfupdate::apply::ProcessDownloadedFile;
using selfupdate::apply::StatusReport;

// The rows show a case-insensitive substring search of the name within the whole list text: "p.ex"
// matches inside "app.exe", and "app.exe" matches inside "myapp.exe" but not the reverse. An empty
// name or an empty list is never a component.
TEST(ApplicationComponentTest, NameOccursAnywhereInTheList) {
    const struct {
        const char* name;
        const char* comps;
        bool component;
    } cases[] = {
        {"app.exe", "APP.EXE", true},
        {"App.Exe", "x.dll app.exe", true},
        {"app.exe_NEW", "app.exe_NEW", true},
        {"app.exe_new", "APP.EXE_NEW", true},
        {"app.exe", "myapp.exe", true}, // a substring, not a list match
        {"p.ex", "app.exe", true},
        {"myapp.exe", "APP.EXE", false},
        {"app.exe", "", false},
        {"", "app.exe", false},
        {"tessalune.dat", "tessalune_NEW tessalune-update_NEW", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsApplicationComponent(QString::fromLatin1(c.name), QString::fromLatin1(c.comps)),
                  c.component)
            << c.name << " in " << c.comps;
}

TEST(PostDownloadPlanTest, StepsByExtensionFlagsAndSettings) {
    struct Case {
        const char* name;
        const char* targetDir;
        bool compressed;
        bool useWinTempDir, extractCab, extractZip, applyPatch;
        const char* localVersion;
        // expected
        bool component;
        const char* moveTo;
        bool lz, cab, zip, patch;
    };
    // The rows show these rules. A plain file is moved to its target only when the target is set,
    // differs from the download folder "/dl" and useWinTempDir is on; a target without a trailing
    // slash gets one. A compressed non-archive also expands only when cabinet or zip extraction is
    // on. Archives are extracted only when flagged compressed and their setting is on, and no
    // archive row is moved. A patch needs applyPatch and a local version. A component gets no
    // steps.
    const Case cases[] = {
        // name        target   comp  temp   cab    zip    pat    local
        {"a.dat", "/t/", false, true, true, false, false, "", false, "/t/a.dat", false, false,
         false, false},
        {"a.dat", "", false, true, true, false, false, "", false, "", false, false, false, false},
        {"a.dat", "/dl/", false, true, true, false, false, "", false, "", false, false, false,
         false},
        {"a.dat", "/t/", false, false, true, false, false, "", false, "", false, false, false,
         false},
        {"a.dat", "/t", true, true, true, false, false, "", false, "/t/a.dat", true, false, false,
         false},
        {"a.dat", "/t/", true, true, false, true, false, "", false, "/t/a.dat", true, false, false,
         false},
        {"a.dat", "/t/", true, true, false, false, false, "", false, "/t/a.dat", false, false,
         false, false},
        {"s.cab", "/t/", true, true, true, false, false, "", false, "", false, true, false, false},
        {"s.CAB", "/t/", false, true, true, false, false, "", false, "", false, false, false,
         false},
        {"s.cab", "/t/", true, true, false, true, false, "", false, "", false, false, false, false},
        {"s.zip", "/t/", true, true, true, true, false, "", false, "", false, false, true, false},
        {"s.Zip", "/t/", true, true, true, false, false, "", false, "", false, false, false, false},
        {"p.pat", "/t/", false, true, false, false, true, "/t/app", false, "", false, false, false,
         true},
        {"p.pat", "/t/", false, true, false, false, true, "", false, "", false, false, false,
         false},
        {"p.pat", "/t/", false, true, false, false, false, "/t/app", false, "", false, false, false,
         false},
        {"app", "/t/", true, true, true, true, true, "/t/app", true, "", false, false, false,
         false},
    };
    for (const Case& c : cases) {
        // The download folder is always "/dl", which the third row uses as a target equal to it.
        DownloadedFile file{QString::fromLatin1(c.name), QStringLiteral("/dl"),
                            QString::fromLatin1(c.targetDir), QString::fromLatin1(c.localVersion),
                            c.compressed};
        // The list "APP OTHER" makes the last row's name "app" a component.
        PostDownloadSettings settings{QStringLiteral("APP OTHER"),
                                      c.useWinTempDir,
                                      c.extractCab,
                                      c.extractZip,
                                      c.applyPatch,
                                      false};
        const auto plan = PlanPostDownload(file, settings);
        // The name and target label each failure so the table row can be identified.
        const std::string where = std::string(c.name) + " -> " + c.targetDir;
        EXPECT_EQ(plan.applicationComponent, c.component) << where;
        EXPECT_EQ(plan.moveTo, QString::fromLatin1(c.moveTo)) << where;
        EXPECT_EQ(plan.expandLz, c.lz) << where;
        EXPECT_EQ(plan.extractCabinet, c.cab) << where;
        EXPECT_EQ(plan.extractZip, c.zip) << where;
        EXPECT_EQ(plan.patch, c.patch) << where;
    }
}

// Only tessalune_NEW counts as a component and only cabinet extraction is on; the other fields
// keep their PostDownloadSettings defaults.
PostDownloadSettings ProgramSettings() {
    PostDownloadSettings settings;
    settings.appComps = QStringLiteral("tessalune_NEW");
    settings.extractCab = true;
    return settings;
}

// A component is neither moved nor deleted: it yields one report carrying its name, stays in dl,
// and app stays empty.
TEST(ProcessDownloadedFileTest, AComponentStaysInTheDownloadFolder) {
    TempFolder dl, app;
    WriteBytes(dl / "tessalune_NEW", "v2");
    const auto result = ProcessDownloadedFile(
        {QStringLiteral("tessalune_NEW"), Q(dl.path()), Q(app.path()), {}, false},
        ProgramSettings(), Q(app.path()));
    EXPECT_TRUE(result.applicationComponent);
    EXPECT_EQ(result.reports, (QList<StatusReport>{{962, QStringLiteral("tessalune_NEW"), 0, 0}}));
    EXPECT_EQ(ReadBytes(dl / "tessalune_NEW"), "v2");
    EXPECT_TRUE(app.Entries().empty());
}

TEST(ProcessDownloadedFileTest, AMovedFileReplacesTheOldOneAndTakesItsMode) {
    TempFolder dl, app;
    // The download is given 0600 and the file it replaces has 0644.
    WriteBytes(dl / "tabela.dat", "new");
    ::chmod((dl / "tabela.dat").c_str(), 0600); // as downloaded
    WriteBytes(app / "tabela.dat", "old");
    ::chmod((app / "tabela.dat").c_str(), 0644);
    const auto result = ProcessDownloadedFile(
        {QStringLiteral("tabela.dat"), Q(dl.path()), Q(app.path()), {}, false}, ProgramSettings(),
        Q(app.path()));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.placedPath, Q(app / "tabela.dat"));
    EXPECT_EQ(ReadBytes(app / "tabela.dat"), "new");
    // The placed file takes the old file's 0644, not the download's 0600.
    EXPECT_EQ(ModeOf(app / "tabela.dat"), 0644u);
    // The download is gone afterwards, so the file was moved rather than copied.
    EXPECT_FALSE(std::filesystem::exists(dl / "tabela.dat"));
}

// Downloads are private (0600); a file new to the folder gets the usual mode instead.
TEST(ProcessDownloadedFileTest, ANewFileGetsTheUsualModeAndItsFolderIsMade) {
    TempFolder dl, app;
    WriteBytes(dl / "novo.dat", "n");
    ::chmod((dl / "novo.dat").c_str(), 0600);
    // umask can only be read by setting it, so 022 is set for a moment and the old mask is
    // restored at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // The target app/sub does not exist, so placing the file must create it.
    const auto result =
        ProcessDownloadedFile({QStringLiteral("novo.dat"), Q(dl.path()), Q(app / "sub"), {}, false},
                              ProgramSettings(), Q(app.path()));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(ReadBytes(app / "sub" / "novo.dat"), "n");
    // The expected mode is 0666 with the umask bits cleared; with a mask of 022 that is 0644.
    EXPECT_EQ(ModeOf(app / "sub" / "novo.dat"), 0666u & ~mask);
}

// Flagged compressed with a target, the file expands into that target (tabela.da_ with 't' becomes
// tabela.dat), and only the expanded file remains there.
TEST(ProcessDownloadedFileTest, ACompressedFileExpandsInItsTargetFolder) {
    TempFolder dl, app, data;
    WriteBytes(dl / "tabela.da_", testing_support::SzddCompress("rows rows rows rows", 't'));
    const auto result = ProcessDownloadedFile(
        {QStringLiteral("tabela.da_"), Q(dl.path()), Q(data.path()), {}, true}, ProgramSettings(),
        Q(app.path()));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(ReadBytes(data / "tabela.dat"), "rows rows rows rows");
    EXPECT_EQ(data.Entries(), std::vector<std::string>{"tabela.dat"});
    EXPECT_TRUE(app.Entries().empty());
}

// With no target, expansion goes to the program folder, and the compressed source leaves the
// download folder.
TEST(ProcessDownloadedFileTest, ACompressedFileWithoutTargetExpandsInTheProgramFolder) {
    TempFolder dl, app;
    WriteBytes(dl / "notes.tx_", testing_support::SzddCompress("notes", 't'));
    const auto result =
        ProcessDownloadedFile({QStringLiteral("notes.tx_"), Q(dl.path()), {}, {}, true},
                              ProgramSettings(), Q(app.path()));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(ReadBytes(app / "notes.txt"), "notes");
    EXPECT_TRUE(dl.Entries().empty());
}

// Both values of keep extract into app with the subfolder taken from the stored backslash name and
// produce no report; the archive is deleted only when keep is false.
TEST(ProcessDownloadedFileTest, CabinetExtractsThenGoesUnlessKept) {
    for (const bool keep : {false, true}) {
        TempFolder dl, app;
        WriteBytes(dl / "data.cab", testing_support::StoredCabinet({{"sub\\x.txt", "x"}}));
        PostDownloadSettings settings = ProgramSettings();
        settings.keepIntermediateFiles = keep;
        const auto result = ProcessDownloadedFile(
            {QStringLiteral("data.cab"), Q(dl.path()), Q(app.path()), {}, true}, settings,
            Q(app.path()));
        EXPECT_TRUE(result.ok);
        EXPECT_TRUE(result.reports.isEmpty());
        EXPECT_EQ(ReadBytes(app / "sub" / "x.txt"), "x");
        EXPECT_EQ(std::filesystem::exists(dl / "data.cab"), keep);
    }
}

// Each failure must give exactly one report with code 947 and the archive's full path. Its last
// field depends on the archive kind: 8 for both cabinet cases and 21 for the zip.
TEST(ProcessDownloadedFileTest, FailedExtractionsReport947AndKeepTheArchive) {
    const struct {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"notacab.cab", "plain text", 8},
        {"evil.cab", testing_support::StoredCabinet({{"..\\evil.txt", "e"}}), 8},
        {"notazip.zip", "plain text", 21},
    };
    for (const auto& c : cases) {
        TempFolder dl, app;
        WriteBytes(dl / c.name, c.bytes);
        PostDownloadSettings settings = ProgramSettings();
        // Zip extraction is turned on so that notazip.zip is actually attempted.
        settings.extractZip = true;
        const auto result = ProcessDownloadedFile(
            {QString::fromLatin1(c.name), Q(dl.path()), Q(app / "t"), {}, true}, settings,
            Q(app.path()));
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.reports, (QList<StatusReport>{{947, Q(dl / c.name), 0, c.status}}))
            << c.name;
        // The archive must keep its original bytes after the failure.
        EXPECT_EQ(ReadBytes(dl / c.name), c.bytes) << c.name;
        // ..\evil.txt taken from app/t would land at app/evil.txt, so that path must not exist.
        EXPECT_FALSE(std::filesystem::exists(app / "evil.txt"));
    }
}

} // namespace
