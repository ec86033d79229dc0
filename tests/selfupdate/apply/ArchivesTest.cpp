// Cabinet and ZIP extraction on real archives, hostile ones included.
#include "selfupdate/apply/Cabinet.h"
#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/ZipArchive.h"
#include "support/ArchiveFiles.h"
#include "support/ArchiveWriters.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utime.h>

namespace {

using namespace testing_support;
using selfupdate::apply::ContainedPath;
using selfupdate::apply::ExtractCabinet;
using selfupdate::apply::ExtractZip;
using testing_support::CabinetEntry;
using testing_support::StoredCabinet;

// Each row pairs an entry name with the path ContainedPath must give under "/t", and nullptr means
// the name must be refused. The rows show that backslashes act as separators, "." and doubled
// slashes collapse, and ".." inside a longer name such as "x..y" stays plain text. Any climb above
// the folder is refused, as are absolute, root-relative and drive-letter names (including the
// drive-relative "c:x.dll") and names that reduce to the folder itself.
TEST(ContainedPathTest, EntriesStayBelowTheirFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.txt", "/t/a.txt"},
        {"sub\\b.txt", "/t/sub/b.txt"},
        {"sub/./c//d.txt", "/t/sub/c/d.txt"},
        {"x..y/..z", "/t/x..y/..z"},
        {"../a.txt", nullptr},
        {"..\\a.txt", nullptr},
        {"sub/../../a.txt", nullptr},
        {"sub\\..\\a.txt", nullptr},
        {"..", nullptr},
        {"/etc/passwd", nullptr},
        {"\\etc\\passwd", nullptr},
        {"C:\\Windows\\x.dll", nullptr},
        {"c:x.dll", nullptr},
        {"", nullptr},
        {"./", nullptr},
    };
    // The entry name is streamed into each failure message so that a failing row can be
    // identified.
    for (const auto& [entry, expected] : cases) {
        const auto path = ContainedPath(QStringLiteral("/t"), QString::fromUtf8(entry));
        // value_or puts "<refused>" in place of an unexpected refusal, so the row fails as a
        // readable mismatch instead of value() throwing.
        if (expected == nullptr)
            EXPECT_FALSE(path.has_value()) << entry;
        else
            EXPECT_EQ(path.value_or(QStringLiteral("<refused>")), QString::fromUtf8(expected))
                << entry;
    }
}

// The bool parameter is passed as the last argument of MakeCabinetWithGcab, so the test body runs
// once for each value; the instantiation name ties those values to stored and MSZIP cabinets.
class CabinetTest : public ::testing::TestWithParam<bool> {};

// gcab stores relative paths and file dates; with and without MSZIP compression.
TEST_P(CabinetTest, GcabCabinetKeepsPathsContentsAndDates) {
    TempFolder source, target;
    std::filesystem::create_directories(source / "sub" / "deep");
    // This gives 200 * 1024 = 204800 bytes of NoiseBytes with seed 7, compared byte for byte after
    // extraction.
    const std::string big = testing_support::NoiseBytes(200 * 1024, 7);
    WriteBytes(source / "a.txt", "alpha");
    WriteBytes(source / "sub" / "deep" / "b.bin", big);
    // The even second (8) keeps the time exact in the two-second precision of the DOS-style dates
    // that cabinets store.
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 8));
    // Both the access time and the modification time are set to the same instant, so gcab records
    // this date for a.txt.
    const utimbuf times{when.toSecsSinceEpoch(), when.toSecsSinceEpoch()};
    // Only a.txt gets the fixed date, so only its time is compared later; b.bin is checked for
    // content alone.
    ASSERT_EQ(::utime((source / "a.txt").c_str(), &times), 0);
    ASSERT_TRUE(MakeCabinetWithGcab(source.path(), "set.cab",
                                    {QStringLiteral("a.txt"), QStringLiteral("sub/deep/b.bin")},
                                    GetParam()));

    // The folder "out" does not exist yet, so extraction must create it along with sub/deep.
    const auto result = ExtractCabinet(Q(source / "set.cab"), Q(target / "out"));
    ASSERT_TRUE(result.ok) << result.detail.toStdString();
    EXPECT_EQ(ReadBytes(target / "out" / "a.txt"), "alpha");
    EXPECT_EQ(ReadBytes(target / "out" / "sub" / "deep" / "b.bin"), big);
    EXPECT_EQ(ModifiedOf(target / "out" / "a.txt"), when);
    // There are two entries, one per file, even though two folders were created as well.
    EXPECT_EQ(result.written.size(), 2);
    // Nothing but the files: no temporaries left beside them.
    std::vector<std::string> names;
    // Only the top level of out is listed, where a temporary file left next to a.txt would appear
    // as an extra name.
    for (const auto& e : std::filesystem::directory_iterator(target / "out"))
        names.push_back(e.path().filename().string());
    // The order of directory_iterator is unspecified, so the names are sorted before comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub"}));
}
// Bool() runs the suite with false and then true.
INSTANTIATE_TEST_SUITE_P(StoredAndMsZip, CabinetTest, ::testing::Bool());

// An entry whose year is 0 must get a modification time no earlier than five seconds before
// extraction, while a dated entry keeps its stored date.
TEST(CabinetExtraction, ZeroDateKeepsTheCurrentTimeAndStoredNamesUseEitherSlash) {
    TempFolder folder;
    // One stored name uses a backslash and the other a slash, and both must end up in the
    // subfolders x and y.
    CabinetEntry undated{"x\\undated.txt", "u"};
    undated.year = 0;
    // StoredCabinet builds the cabinet in memory; the entry left at its default date must come out
    // with 2021-03-04 05:06:08.
    WriteBytes(folder / "h.cab", StoredCabinet({undated, {"y/dated.txt", "d"}}));
    // The five seconds of slack cover the clock's granularity and the time spent before extraction
    // starts.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    const auto result = ExtractCabinet(Q(folder / "h.cab"), Q(folder / "t"));
    ASSERT_TRUE(result.ok) << result.detail.toStdString();
    EXPECT_EQ(ReadBytes(folder / "t" / "x" / "undated.txt"), "u");
    EXPECT_GE(ModifiedOf(folder / "t" / "x" / "undated.txt"), before);
    EXPECT_EQ(ModifiedOf(folder / "t" / "y" / "dated.txt"),
              QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)));
}

TEST(CabinetExtraction, AnExecutableEntryGetsRunBitsAndAReplacedFileKeepsItsMode) {
    TempFolder folder;
    CabinetEntry tool{"tool", "#!/bin/sh\n"};
    tool.attributes = 0x40; // executable
    std::filesystem::create_directories(folder / "t");
    WriteBytes(folder / "t" / "kept.txt", "old");
    ::chmod((folder / "t" / "kept.txt").c_str(), 0604);
    // kept.txt already exists with mode 0604, and the cabinet carries new content for it.
    WriteBytes(folder / "e.cab", StoredCabinet({tool, {"kept.txt", "new"}}));
    ASSERT_TRUE(ExtractCabinet(Q(folder / "e.cab"), Q(folder / "t")).ok);
    // Only the owner execute bit 0100 is required on the executable entry.
    EXPECT_NE(ModeOf(folder / "t" / "tool") & 0100, 0u);
    EXPECT_EQ(ReadBytes(folder / "t" / "kept.txt"), "new");
    // The replaced file must keep exactly 0604 instead of getting the mode a new file would
    // receive.
    EXPECT_EQ(ModeOf(folder / "t" / "kept.txt"), 0604u);
}

// An entry that would leave the folder fails the whole cabinet before anything is written.
TEST(CabinetExtraction, HostileNamesFailAndWriteNothing) {
    // These names escape by parent steps with either separator, by an absolute path, by a
    // root-relative backslash name and by a drive letter.
    const char* hostile[] = {"../escaped.txt",        "..\\escaped.txt",
                             "sub/../../escaped.txt", "/tmp/escaped-absolute.txt",
                             "\\escaped.txt",         "C:\\escaped.txt"};
    // Each name gets its own TempFolder, so nothing left over from one case can affect the next.
    for (const char* name : hostile) {
        TempFolder folder;
        std::filesystem::create_directories(folder / "a" / "t");
        // The valid first.txt comes before the bad entry, so an empty target proves that every
        // name is checked before anything is written.
        WriteBytes(folder / "evil.cab", StoredCabinet({{"first.txt", "1"}, {name, "evil"}}));
        const auto result = ExtractCabinet(Q(folder / "evil.cab"), Q(folder / "a" / "t"));
        EXPECT_FALSE(result.ok) << name;
        // The following checks cover each place an escape could land: one level up, two levels up,
        // and the absolute /tmp path.
        EXPECT_FALSE(std::filesystem::exists(folder / "a" / "escaped.txt")) << name;
        EXPECT_FALSE(std::filesystem::exists(folder / "escaped.txt")) << name;
        EXPECT_FALSE(std::filesystem::exists("/tmp/escaped-absolute.txt")) << name;
        EXPECT_TRUE(std::filesystem::is_empty(folder / "a" / "t")) << name;
    }
}

TEST(CabinetExtraction, ALinkPlantedInTheTargetIsNotFollowed) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "t");
    std::filesystem::create_directories(folder / "outside");
    // t/sub is a link to a folder outside t, and the entry sub\x.txt would pass through it.
    std::filesystem::create_directory_symlink(folder / "outside", folder / "t" / "sub");
    WriteBytes(folder / "l.cab", StoredCabinet({{"sub\\x.txt", "x"}}));
    // Extraction must fail rather than write through the link, and outside must stay empty.
    EXPECT_FALSE(ExtractCabinet(Q(folder / "l.cab"), Q(folder / "t")).ok);
    EXPECT_TRUE(std::filesystem::is_empty(folder / "outside"));
}

// Three inputs are tried: plain text, only the first 120 bytes of a valid cabinet whose entry
// holds 5000 bytes, and a file that does not exist.
TEST(CabinetExtraction, FilesThatAreNoCabinetsFail) {
    TempFolder folder;
    WriteBytes(folder / "text.cab", "this is not a cabinet");
    WriteBytes(folder / "cut.cab",
               StoredCabinet({{"a.txt", std::string(5000, 'a')}}).substr(0, 120));
    for (const char* name : {"text.cab", "cut.cab", "missing.cab"}) {
        EXPECT_FALSE(ExtractCabinet(Q(folder / name), Q(folder / "t")).ok) << name;
        EXPECT_FALSE(std::filesystem::exists(folder / "t" / "a.txt")) << name;
    }
}

// The third field of each entry is a Unix st_mode: 040755 marks a directory and 0100755 an
// executable regular file, while entries without it get the writer's default.
TEST(ZipExtraction, EntriesFoldersModesAndContents) {
    TempFolder folder;
    const std::string big = testing_support::NoiseBytes(300 * 1024, 3);
    ASSERT_TRUE(MakeZip(folder / "r.zip", {{"readme.txt", "hello"},
                                           {"bin/", "", 040755},
                                           {"bin/run", "#!/bin/sh\n", 0100755},
                                           {"data\\table.dat", big}}));
    const auto result = ExtractZip(Q(folder / "r.zip"), Q(folder / "t"));
    ASSERT_TRUE(result.ok) << result.detail.toStdString();
    EXPECT_EQ(ReadBytes(folder / "t" / "readme.txt"), "hello");
    EXPECT_EQ(ReadBytes(folder / "t" / "bin" / "run"), "#!/bin/sh\n");
    // run keeps the owner execute bit from its stored mode, while readme.txt, stored with no mode,
    // must have no execute bit at all.
    EXPECT_NE(ModeOf(folder / "t" / "bin" / "run") & 0100, 0u);
    EXPECT_EQ(ModeOf(folder / "t" / "readme.txt") & 0111, 0u);
    // The backslash in "data\\table.dat" is taken as a separator, so the file lands in the folder
    // data.
    EXPECT_EQ(ReadBytes(folder / "t" / "data" / "table.dat"), big);
}

TEST(ZipExtraction, HostileNamesFailAndWriteNothing) {
    // This mirrors the cabinet list; the drive letter is written here with a forward slash.
    const char* hostile[] = {"../escaped.txt", "..\\escaped.txt", "ok/../../escaped.txt",
                             "/tmp/escaped-absolute-zip.txt", "C:/escaped.txt"};
    for (const char* name : hostile) {
        TempFolder folder;
        std::filesystem::create_directories(folder / "a" / "t");
        // ASSERT ends the whole test if the archive cannot be built, since every later check would
        // be meaningless.
        ASSERT_TRUE(MakeZip(folder / "evil.zip", {{"first.txt", "1"}, {name, "evil"}})) << name;
        EXPECT_FALSE(ExtractZip(Q(folder / "evil.zip"), Q(folder / "a" / "t")).ok) << name;
        EXPECT_FALSE(std::filesystem::exists(folder / "a" / "escaped.txt")) << name;
        EXPECT_FALSE(std::filesystem::exists("/tmp/escaped-absolute-zip.txt")) << name;
        EXPECT_TRUE(std::filesystem::is_empty(folder / "a" / "t")) << name;
    }
}

TEST(ZipExtraction, DamagedArchivesFail) {
    TempFolder folder;
    ASSERT_TRUE(MakeZip(folder / "good.zip", {{"a.txt", std::string(4000, 'a')}}));
    std::string bytes = ReadBytes(folder / "good.zip");
    // Half of a valid zip loses the central directory that the format keeps at the end of the
    // file.
    WriteBytes(folder / "cut.zip", bytes.substr(0, bytes.size() / 2));
    // This text begins with the "PK" of the zip signature but is not an archive.
    WriteBytes(folder / "text.zip", "PK but not really");
    for (const char* name : {"cut.zip", "text.zip", "missing.zip"}) {
        EXPECT_FALSE(ExtractZip(Q(folder / name), Q(folder / "t")).ok) << name;
        EXPECT_FALSE(std::filesystem::exists(folder / "t" / "a.txt")) << name;
    }
}

} // namespace
