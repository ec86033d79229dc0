// The rules of the companion updater, each on real files with the real executable.
#include "UpdRunner.h"
#include "support/ArchiveWriters.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace upd_test;

// One row of the rule table: the files written into the source and program folders before the run,
// the component names passed to upd, and what the program folder and source folder must hold
// afterwards.
struct RuleCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> sourceFiles; // name, content
    std::vector<std::pair<std::string, std::string>> appFiles;    // before
    QStringList components;
    // An empty content means the file must not exist, so a row cannot ask for an empty file.
    std::vector<std::pair<std::string, std::string>> expectedApp; // after; "" = absent
    std::vector<std::string> sourceGone;                          // deleted from the source
};

// The marker is a relative name, so it lands in the script's current folder; the rule 6 row
// expects it in the program folder, which PrepareUpd makes upd's current folder.
std::string SetupScript(const char* marker) {
    return std::string("#!/bin/sh\necho ran > ") + marker + "\n";
}

// Each row gets fresh folders and one run of upd, so no row sees files that another row left
// behind.
TEST(UpdaterRules, TableOfRules) {
    // The entry "sub\\d.txt" uses a backslash; the row expects it at sub/d.txt, so names inside a
    // cabinet are split on backslashes into subfolders.
    const std::string cabinet =
        testing_support::StoredCabinet({{"c.txt", "from cab"}, {"sub\\d.txt", "deep"}});
    // Its second entry climbs out of the target with "..\\"; the row expects even the harmless
    // ok.txt to be absent, so one bad name refuses the whole cabinet.
    const std::string evilCabinet =
        testing_support::StoredCabinet({{"ok.txt", "ok"}, {"..\\evil.txt", "evil"}});
    // In the LZ row the compressed name notes.tx_ must be gone and notes.txt present, the 't'
    // given to SzddCompress matching the letter the row expects in place of the underscore.
    const RuleCase cases[] = {
        {"1: _NEW replaces the plain name",
         {{"app_NEW", "v2"}},
         {{"app", "v1"}},
         {"app_NEW"},
         {{"app", "v2"}},
         {}},
        {"1: the suffix ignores case",
         {{"app.bin_new", "v2"}},
         {{"app.bin", "v1"}},
         {"app.bin_new"},
         {{"app.bin", "v2"}},
         {}},
        {"1: a missing _NEW source is skipped",
         {},
         {{"app", "v1"}},
         {"app_NEW"},
         {{"app", "v1"}},
         {}},
        {"7: plain copy", {{"data.dat", "rows"}}, {}, {"data.dat"}, {{"data.dat", "rows"}}, {}},
        {"7: LZ expanded on the way",
         {{"notes.tx_", testing_support::SzddCompress("expanded notes", 't')}},
         {},
         {"notes.tx_"},
         {{"notes.txt", "expanded notes"}, {"notes.tx_", ""}},
         {}},
        {"4: cabinet extracted, then deleted",
         {{"pack.cab", cabinet}},
         {},
         {"pack.cab"},
         {{"c.txt", "from cab"}, {"sub/d.txt", "deep"}},
         {"pack.cab"}},
        {"4: a hostile cabinet writes nothing and stays",
         {{"evil.cab", evilCabinet}},
         {},
         {"evil.cab"},
         {{"ok.txt", ""}},
         {}},
        {"4: not a cabinet", {{"bad.cab", "text"}}, {}, {"bad.cab"}, {}, {}},
        {"6: program run, then deleted",
         {{"setup.exe", SetupScript("setup-ran.txt")}},
         {},
         {"setup.exe"},
         {{"setup-ran.txt", "ran\n"}},
         {"setup.exe"}},
        {"3: patches are left alone",
         {{"app.pat", "patch"}},
         {{"app", "v1"}},
         {"app.pat"},
         {{"app", "v1"}},
         {}},
        {"names that leave the source are refused",
         {},
         {},
         {"../outside.txt", "/etc/hostname", "sub/../../x_NEW"},
         {{"outside.txt", ""}, {"hostname", ""}},
         {}},
        {"several components, in order",
         {{"a_NEW", "a2"}, {"b.dat", "b2"}},
         {{"a", "a1"}, {"b.dat", "b1"}},
         {"a_NEW", "b.dat"},
         {{"a", "a2"}, {"b.dat", "b2"}},
         {}},
    };
    for (const RuleCase& c : cases) {
        UpdFolders folders;
        for (const auto& [name, content] : c.sourceFiles)
            WriteBytes(folders.source / name, content);
        for (const auto& [name, content] : c.appFiles)
            WriteBytes(folders.app / name, content);
        // The digests are taken from the source as it is now, so every source file must be written
        // before this call to be part of the hand-over.
        ASSERT_TRUE(HandOverSource(folders));
        // RunUpd only checks that upd ended normally within 30 s, not its exit status, so rows
        // such as "not a cabinet" are judged by the files alone.
        ASSERT_TRUE(RunUpd(folders, Arguments(folders, c.components))) << c.what;
        for (const auto& [name, content] : c.expectedApp) {
            if (content.empty())
                EXPECT_FALSE(std::filesystem::exists(folders.app / name)) << c.what << ": " << name;
            else
                EXPECT_EQ(ReadBytes(folders.app / name), content) << c.what << ": " << name;
        }
        // Only the cabinet and program rows name files here; the other rows say nothing about
        // whether their sources remain.
        for (const std::string& name : c.sourceGone)
            EXPECT_FALSE(std::filesystem::exists(folders.source / name)) << c.what << ": " << name;
        // Nothing beside the targets: every replacement was renamed into place.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folders.app.path()))
            EXPECT_EQ(entry.path().filename().string().find(".staged-"), std::string::npos)
                << c.what;
        // The "../outside.txt" component would land beside the source folder, one level up, so
        // that spot is checked in every row.
        EXPECT_FALSE(std::filesystem::exists(folders.source.path().parent_path() / "outside.txt"));
    }
}

// A list file holds [FILES] with COUNT and numbered FILEn and TARGETn pairs; {APP} in either case
// expands to the program folder, backslashes become subfolders, and targets or names that leave
// their folders are refused.
TEST(UpdaterRules, ListFilesPlaceTheirEntriesInConvertedTargets) {
    UpdFolders folders;
    WriteBytes(folders.source / "one.dat", "1");
    WriteBytes(folders.source / "two.dat", "2");
    WriteBytes(folders.source / "lib_NEW", "lib2");
    WriteBytes(folders.source / "three.dat", "3");
    // self.inf names only itself, and list.inf places it as entry 7; the test only requires that
    // the run still ends normally.
    WriteBytes(folders.source / "self.inf", "[FILES]\r\nCOUNT=1\r\nFILE1=self.inf\r\n");
    // Entries 4 and 5 send three.dat to a relative path above the targets and to an absolute path,
    // and entry 6 takes its file from above the source; all three must be refused.
    WriteBytes(folders.source / "list.inf", "[FILES]\r\nCOUNT=7\r\n"
                                            "FILE1=one.dat\r\nTARGET1={APP}\\data\r\n"
                                            "FILE2=two.dat\r\nTARGET2={app}\\\r\n"
                                            "FILE3=lib_NEW\r\nTARGET3={APP}\\lib\r\n"
                                            "FILE4=three.dat\r\nTARGET4=..\\..\\escaped\r\n"
                                            "FILE5=three.dat\r\nTARGET5=/tmp/escaped-upd\r\n"
                                            "FILE6=../two.dat\r\nTARGET6={APP}\r\n"
                                            "FILE7=self.inf\r\nTARGET7={APP}\r\n");
    // The lib folder must already hold a lib file for entry 3, lib_NEW into {APP}\lib, to replace
    // it with "lib2".
    std::filesystem::create_directories(folders.app / "lib");
    WriteBytes(folders.app / "lib" / "lib", "lib1");
    ASSERT_TRUE(HandOverSource(folders));
    // empty.inf was never written, so it is a listed component missing from the source and from
    // the hand-over.
    ASSERT_TRUE(RunUpd(folders, Arguments(folders, {"list.inf", "empty.inf"})));
    EXPECT_EQ(ReadBytes(folders.app / "data" / "one.dat"), "1");
    EXPECT_EQ(ReadBytes(folders.app / "two.dat"), "2");
    EXPECT_EQ(ReadBytes(folders.app / "lib" / "lib"), "lib2");
    // three.dat appears only in the two refused entries, so it must not reach the program folder
    // by any route.
    EXPECT_FALSE(std::filesystem::exists(folders.app / "three.dat"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/escaped-upd"));
    // TARGET4's "..\\..\\escaped" climbs two levels, so it is checked against the program folder's
    // grandparent.
    EXPECT_FALSE(
        std::filesystem::exists(folders.app.path().parent_path().parent_path() / "escaped"));
}

// A replaced file takes the mode of the file it replaces, whatever the source's mode: 0600 and
// 0666 in the source end as 0750 and 0640.
TEST(UpdaterRules, ReplacedFilesKeepTheirPermissionsAndNewExecutablesStayExecutable) {
    UpdFolders folders;
    WriteBytes(folders.app / "tessalune", "v1");
    ::chmod((folders.app / "tessalune").c_str(), 0750);
    WriteBytes(folders.app / "tabela.dat", "t1");
    ::chmod((folders.app / "tabela.dat").c_str(), 0640);
    WriteBytes(folders.source / "tessalune_NEW", "v2");
    ::chmod((folders.source / "tessalune_NEW").c_str(), 0600);
    WriteBytes(folders.source / "tabela.dat", "t2");
    ::chmod((folders.source / "tabela.dat").c_str(), 0666);
    WriteBytes(folders.source / "helper", "h");
    ::chmod((folders.source / "helper").c_str(), 0700);
    ASSERT_TRUE(HandOverSource(folders));
    ASSERT_TRUE(RunUpd(folders, Arguments(folders, {"tessalune_NEW", "tabela.dat", "helper"})));
    EXPECT_EQ(ReadBytes(folders.app / "tessalune"), "v2");
    EXPECT_EQ(ModeOf(folders.app / "tessalune"), 0750u);
    EXPECT_EQ(ReadBytes(folders.app / "tabela.dat"), "t2");
    EXPECT_EQ(ModeOf(folders.app / "tabela.dat"), 0640u);
    // helper had no file to replace; only its owner execute bit, 0100, is required to survive.
    EXPECT_NE(ModeOf(folders.app / "helper") & 0100, 0u);
}

TEST(UpdaterRules, LogModeWritesTheDescribedLinesToTheHandedOverLog) {
    UpdFolders folders;
    WriteBytes(folders.source / "app_NEW", "v2");
    WriteBytes(folders.source / "good.cab",
               testing_support::StoredCabinet({{"c.txt", "from cab"}}));
    WriteBytes(folders.source / "plain.txt", "p");
    // The log name travels in the hand-over file, and the log is written in the documents folder
    // under the test's own HOME.
    ASSERT_TRUE(HandOverSource(folders, QStringLiteral("upd-test.log")));
    ASSERT_TRUE(RunUpd(folders, Arguments(folders, {"app_NEW", "good.cab", "plain.txt"}, true)));
    EXPECT_FALSE(std::filesystem::exists(folders.source / "WUPDATE.INI"));
    // Lines end in CRLF and are read as Latin-1; empty parts after the last CRLF are dropped.
    const QStringList lines = QString::fromLatin1(ReadBytes(folders.documents() / "upd-test.log"))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Source and target folders each with a trailing slash, as the copy and extract lines print
    // them.
    const QString s = Q(folders.source.path()) + "/";
    const QString t = Q(folders.app.path()) + "/";
    // plain.txt is not compressed yet still goes through the lzexpand path, which writes two lines
    // for it: the file and its destination name.
    const QStringList expected{
        "UPD v" TESSALUNE_UPD_VERSION " started",
        "UPD current directory: " + Q(folders.app.path()),
        "UPD waited from * to * for application close",
        "Upd copying file : " + s + "app_NEW to " + t + "app",
        "Upd cab extract good.cab " + t,
        "Upd lzexpand plain.txt " + t,
        "Upd lzexpand dest. filename " + t + "plain.txt",
    };
    // The count is asserted first, so the loop below can index expected without running past its
    // end.
    ASSERT_EQ(lines.size(), expected.size()) << lines.join('\n').toStdString();
    // Every line starts with a day/month/year time stamp followed by " : [000] ".
    const QRegularExpression stamp(QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d : \[000\] )"));
    const QRegularExpression waited(QStringLiteral(
        R"(^UPD waited from \d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3} to \d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3} for application close$)"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(stamp.match(lines[i]).hasMatch()) << lines[i].toStdString();
        // 28 characters: the 10 of the date, a space, the 8 of the time, " : " (3), "[000]" (5)
        // and a space.
        const QString message = lines[i].mid(28); // after the date and " : [000] "
        // The line marked with '*' carries two millisecond time stamps that change each run, so it
        // is matched by pattern instead.
        if (expected[i].contains('*'))
            EXPECT_TRUE(waited.match(message).hasMatch()) << message.toStdString();
        else
            EXPECT_EQ(message.toStdString(), expected[i].toStdString());
    }
}

// With "X" in place of "L" no log file is created, yet the component is still placed and the
// hand-over file still removed.
TEST(UpdaterRules, WithoutLogModeNothingIsLoggedAndTheHandOverFileStillGoes) {
    UpdFolders folders;
    WriteBytes(folders.source / "plain.txt", "p");
    ASSERT_TRUE(HandOverSource(folders, QStringLiteral("upd-test.log")));
    ASSERT_TRUE(RunUpd(folders, Arguments(folders, {"plain.txt"}, false)));
    EXPECT_FALSE(std::filesystem::exists(folders.source / "WUPDATE.INI"));
    EXPECT_FALSE(std::filesystem::exists(folders.documents() / "upd-test.log"));
    EXPECT_EQ(ReadBytes(folders.app / "plain.txt"), "p");
}

// Each of these pids fails to parse as a valid number; upd must still exit normally but leave the
// hand-over file, place nothing and restart nothing.
TEST(UpdaterRules, WithoutAValidProcessIdNothingAtAllHappens) {
    for (const char* pid : {"abc", "", "12x", "-5"}) {
        UpdFolders folders;
        WriteBytes(folders.source / "app_NEW", "v2");
        ASSERT_TRUE(HandOverSource(folders, QStringLiteral("x.log")));
        WriteBytes(folders.app / "restarted.sh", "");
        // A restart would run /bin/touch with "restarted" in upd's current folder, creating
        // folders.app/restarted.
        ASSERT_TRUE(RunUpd(
            folders, {pid, "L", "/bin/touch", "restarted", Q(folders.source.path()), "app_NEW"}));
        EXPECT_TRUE(std::filesystem::exists(folders.source / "WUPDATE.INI")) << pid;
        EXPECT_FALSE(std::filesystem::exists(folders.app / "app")) << pid;
        EXPECT_FALSE(std::filesystem::exists(folders.app / "restarted")) << pid;
    }
}

// upd places exactly what the engine handed over, each file only with the digest it had when it
// was downloaded; whatever else happens, every file of the update ends as it was before.
TEST(UpdaterRules, OnlyTheHandedOverFilesArePlacedAndAFailurePutsEverythingBack) {
    // change runs after the hand-over was written, so it alters the source behind the digests the
    // engine recorded; status is compared with UpdStatus, which gives -1 when upd ends abnormally.
    struct Case {
        const char* name;
        std::function<void(UpdFolders&)> change; // after the hand-over was written
        QStringList components;
        int status;
        std::vector<std::pair<std::string, std::string>> expectedApp; // "" = absent
    };
    using selfupdate::apply::kUpdaterFileAltered;
    using selfupdate::apply::kUpdaterNoHandOver;
    using selfupdate::apply::kUpdaterNotPlaced;
    const Case cases[] = {
        {"a file planted beside the handed-over ones is not installed",
         [](UpdFolders& f) { WriteBytes(f.source / "desktop.sh_NEW", "planted"); },
         {"app_NEW", "dados.dat", "desktop.sh_NEW"},
         0,
         {{"app", "v2"}, {"dados.dat", "d2"}, {"desktop.sh", "d1"}}},
        {"a component of the list that was not downloaded is left as it is",
         [](UpdFolders&) {},
         {"app_NEW", "dados.dat", "unchanged_NEW"},
         0,
         {{"app", "v2"}, {"dados.dat", "d2"}, {"unchanged", "u1"}}},
        {"a file changed after the hand-over stops the whole update",
         [](UpdFolders& f) { WriteBytes(f.source / "dados.dat", "evil"); },
         {"app_NEW", "dados.dat"},
         kUpdaterFileAltered,
         {{"app", "v1"}, {"dados.dat", "d1"}}},
        {"a component that cannot be placed puts the placed ones back",
         [](UpdFolders& f) {
             // bad.cab is not a cabinet; writing the hand-over again records its digest, so it
             // passes the digest check and fails only when placed, after app_NEW and novo.dat.
             WriteBytes(f.source / "bad.cab", "text");
             ASSERT_TRUE(HandOverSource(f));
         },
         {"app_NEW", "novo.dat", "bad.cab"},
         kUpdaterNotPlaced,
         {{"app", "v1"}, {"novo.dat", ""}}},
        {"without a hand-over nothing is placed",
         [](UpdFolders& f) { std::filesystem::remove(f.source / "WUPDATE.INI"); },
         {"app_NEW", "dados.dat"},
         kUpdaterNoHandOver,
         {{"app", "v1"}, {"dados.dat", "d1"}}},
        {"a source folder others can write is not trusted",
         [](UpdFolders& f) { ::chmod(f.source.path().c_str(), 0777); },
         {"app_NEW", "dados.dat"},
         kUpdaterNoHandOver,
         {{"app", "v1"}, {"dados.dat", "d1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdFolders folders;
        // desktop.sh and unchanged exist only in the program folder, and novo.dat only in the
        // source, so a row shows whether a file was planted, skipped or newly created.
        WriteBytes(folders.app / "app", "v1");
        WriteBytes(folders.app / "dados.dat", "d1");
        WriteBytes(folders.app / "desktop.sh", "d1");
        WriteBytes(folders.app / "unchanged", "u1");
        WriteBytes(folders.source / "app_NEW", "v2");
        WriteBytes(folders.source / "dados.dat", "d2");
        WriteBytes(folders.source / "novo.dat", "n2");
        // Written before c.change, so the digests describe the untouched source.
        ASSERT_TRUE(HandOverSource(folders));
        c.change(folders);
        EXPECT_EQ(UpdStatus(folders, Arguments(folders, c.components)), c.status);
        for (const auto& [name, content] : c.expectedApp) {
            if (content.empty())
                EXPECT_FALSE(std::filesystem::exists(folders.app / name)) << name;
            else
                EXPECT_EQ(ReadBytes(folders.app / name), content) << name;
        }
        // .anterior must be gone in every row, whether upd placed the update, refused it or put it
        // back.
        EXPECT_FALSE(std::filesystem::exists(folders.app / ".anterior"))
            << "nothing of the update is left";
    }
}

} // namespace
