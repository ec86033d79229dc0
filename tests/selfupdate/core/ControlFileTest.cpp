/*
 * These tests cover ControlFile, the reader of sectioned key=value update control files, and
 * ParseControlInteger. Each test writes bytes into a TempFolder and opens them through Open, which
 * expands folder prefixes to fixed paths. The typed readers (text, message, path, version,
 * checksum, flag, integer, date and time, file entries) are then checked against expected values.
 * The tables cover integer syntax, comment and section syntax, encodings with and without a byte
 * order mark, bounded file counts, and inputs that are not regular files or are very large. A
 * ControlFile reads its file once, so each rewrite of the file is opened anew.
 */
#include "selfupdate/core/ControlFile.h"
#include "QtPrinters.h"
#include "TempFiles.h"
#include "selfupdate/core/Codepage.h"

namespace {

using selfupdate::ControlFile;
using selfupdate::ParseControlInteger;

// Paths expand with fixed folders so the expected texts do not depend on the machine.
ControlFile Open(const QString& file) {
    ControlFile control(file);
    // Only the app and tmp folders are set; the other prefix folders keep their defaults.
    selfupdate::PrefixFolders folders;
    folders.app = QStringLiteral("/opt/tessalune");
    folders.tmp = QStringLiteral("/tmp/wu");
    // The lambda copies folders, so the expander stays valid after this function returns.
    control.setPathExpander(
        [folders](const QString& text) { return selfupdate::ExpandPrefixes(text, folders); });
    return control;
}

TEST(ParseControlIntegerTest, Table) {
    // Decimal takes an optional sign and surrounding spaces, but not values outside the 32-bit
    // signed range. 0x, 0X and $ read up to 32 bits as a bit pattern, so $FFFFFFFF is -1 and
    // 0x80000000 is INT32_MIN, and a leading minus applies to hex too ($10 becomes -16). More than
    // 32 bits, a prefix with no digits, fractions and trailing letters are refused.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"0", 0},
        {"42", 42},
        {"-1", -1},
        {"+7", 7},
        {" 12 ", 12},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"0x10", 16},
        {"0X1f", 31},
        {"$FF", 255},
        {"$FFFFFFFF", -1},
        {"0x80000000", INT32_MIN},
        {"0x6C8D9D41", 1821220161},
        {"-$10", -16},
        {"0x100000000", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1.5", std::nullopt},
        {"12abc", std::nullopt},
        {"0xG", std::nullopt},
        {"١٢", std::nullopt}, // digits of another script are not decimal digits here
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseControlInteger(QString::fromUtf8(text)), expected) << text;
    }
}

// The sample has CRLF lines, mixed-case section names, a prefix path with backslashes, a hex
// checksum, a value containing '=', a padded key and value, an empty value, and a line without
// '='. It declares count=2 but gives only a FILE1 section.
constexpr char kControlFile[] = "; a comment\r\n"
                                "\r\n"
                                "[Update]\r\n"
                                "Signature=Tessalune\r\n"
                                "descr=Versão 2\\nCom correcções\r\n"
                                "date=21/04/2024\r\n"
                                "time=14:30\r\n"
                                "localversion={APP}\\tessalune\r\n"
                                "newversion=2.6.5.1\r\n"
                                "newchecksum=0x6C8D9D41\r\n"
                                "url=http://h/a?b=c=d\r\n"
                                "  spaced key  =  spaced value  \r\n"
                                "empty=\r\n"
                                "noequals line\r\n"
                                "[application]\r\n"
                                "appupdate=1\r\n"
                                "silentrestart=2\r\n"
                                "[files]\r\n"
                                "count=2\r\n"
                                "[FILE1]\r\n"
                                "URL=http://h/wuTestWU/tessalune.zip\r\n"
                                "targetdir={APP}\\data\r\n"
                                "preselect=2\r\n"
                                "compressed=2\r\n"
                                "mandatory=1\r\n"
                                "newsize=1234\r\n";

// Section and key lookups ignore case: "update" finds [Update], and "SIGNATURE" finds Signature.
TEST(ControlFileTest, ReadsEveryValueType) {
    const TempFolder folder;
    const ControlFile c = Open(folder.write(QStringLiteral("TestWU.INF"), kControlFile));
    const QString update = QStringLiteral("update");

    EXPECT_EQ(c.readText(update, QStringLiteral("SIGNATURE")), QStringLiteral("Tessalune"));
    // readMessage turns the two characters backslash and n into a carriage return.
    EXPECT_EQ(c.readMessage(update, QStringLiteral("descr")),
              QStringLiteral("Versão 2\rCom correcções"));
    // The day/month/year date and the hour:minute time are combined into one QDateTime.
    EXPECT_EQ(c.readDateTime(update), QDateTime(QDate(2024, 4, 21), QTime(14, 30)));
    // {APP} expands to the fixed app folder, and the backslash becomes a slash.
    EXPECT_EQ(c.readPath(update, QStringLiteral("localversion")),
              QStringLiteral("/opt/tessalune/./tessalune"));
    EXPECT_EQ(c.readVersion(update, QStringLiteral("newversion")),
              (version::tfvi{0x00020006u, 0x00050001u}));
    EXPECT_EQ(c.readChecksum(update, QStringLiteral("newchecksum")), 1821220161);
    // Only the first '=' splits key from value.
    EXPECT_EQ(c.readText(update, QStringLiteral("url")), QStringLiteral("http://h/a?b=c=d"));
    EXPECT_EQ(c.readText(update, QStringLiteral("spaced key")), QStringLiteral("spaced value"));
    // A key that is present with an empty value gives empty text, not the default.
    EXPECT_EQ(c.readText(update, QStringLiteral("empty"), QStringLiteral("dflt")), QString());
    // readFlag is true for 1 but false for 2, while readNonZero accepts 2.
    EXPECT_TRUE(c.readFlag(QStringLiteral("Application"), QStringLiteral("appupdate")));
    EXPECT_FALSE(c.readFlag(QStringLiteral("application"), QStringLiteral("silentrestart")));
    EXPECT_TRUE(c.readNonZero(QStringLiteral("application"), QStringLiteral("silentrestart")));
}

TEST(ControlFileTest, AbsentAndMalformedValuesGiveDefaults) {
    const TempFolder folder;
    const ControlFile c =
        Open(folder.write(QStringLiteral("c.inf"),
                          "[update]\nnewsize=12x\nnewchecksum=\ndate=2024-04-21\ntime=14:30\n"
                          "newversion=abc\n"));
    const QString update = QStringLiteral("update");
    // newsize=12x is not a whole number, so the default 0 comes back.
    EXPECT_EQ(c.readInteger(update, QStringLiteral("newsize"), 0), 0);
    // An empty or absent checksum reads as -1.
    EXPECT_EQ(c.readChecksum(update, QStringLiteral("newchecksum")), -1);
    EXPECT_EQ(c.readChecksum(update, QStringLiteral("absent")), -1);
    EXPECT_EQ(c.readInteger(QStringLiteral("nosection"), QStringLiteral("x"), 7), 7);
    EXPECT_EQ(c.readText(QStringLiteral("nosection"), QStringLiteral("x")), QString());
    // The date is not in day/month/year form, so it falls back to the default date but keeps the
    // time that was read. A missing section gives the default date at midnight.
    EXPECT_EQ(c.readDateTime(update), QDateTime(QDate(1980, 1, 1), QTime(14, 30)));
    EXPECT_EQ(c.readDateTime(QStringLiteral("nosection")),
              QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    // An unparsable version and an absent one both give an empty version.
    EXPECT_TRUE(c.readVersion(update, QStringLiteral("newversion")).isEmpty());
    EXPECT_TRUE(c.readVersion(update, QStringLiteral("absent")).isEmpty());
    EXPECT_EQ(c.readPath(update, QStringLiteral("absent")), QString());
}

TEST(ControlFileTest, FileEntries) {
    const TempFolder folder;
    const ControlFile c = Open(folder.write(QStringLiteral("TestWU.INF"), kControlFile));
    ASSERT_EQ(c.fileCount(), 2);
    const auto entries = c.readFileEntries();
    ASSERT_EQ(entries.size(), 2);

    const auto& first = entries[0];
    EXPECT_EQ(first.url, QStringLiteral("http://h/wuTestWU/tessalune.zip"));
    // The target folder is expanded and gets a trailing slash.
    EXPECT_EQ(first.targetDir, QStringLiteral("/opt/tessalune/./data/"));
    // preselect and compressed read 2 differently: preselect counts as set only at 1, while
    // compressed counts as set for any non-zero value.
    EXPECT_FALSE(first.preselect) << "a preselect of 2 means not selected";
    EXPECT_TRUE(first.compressed) << "a compressed of 2 means compressed";
    EXPECT_TRUE(first.mandatory);
    EXPECT_EQ(first.newSize, 1234);
    // FILE1 has no newchecksum, so it gets the -1 default.
    EXPECT_EQ(first.newChecksum, -1);

    // count 2 with only a file1 section: the second entry has every default.
    const auto& second = entries[1];
    EXPECT_TRUE(second.url.isEmpty());
    EXPECT_TRUE(second.localVersion.isEmpty());
    EXPECT_TRUE(second.preselect) << "absent preselect means selected";
    EXPECT_FALSE(second.compressed);
    EXPECT_FALSE(second.mandatory);
    EXPECT_FALSE(second.hidden);
    EXPECT_EQ(second.newChecksum, -1);
    EXPECT_EQ(second.newSize, 0);
    EXPECT_TRUE(second.targetDir.isEmpty());
    EXPECT_EQ(second.dateTime, QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    // readFileEntry is 1-based: entry 1 is the file1 section, which is entries[0].
    EXPECT_EQ(c.readFileEntry(1).url, first.url);
}

// A negative or non-numeric count gives no entries, and a huge count is capped at kMaxFileEntries.
TEST(ControlFileTest, HostileCountsAreBounded) {
    const TempFolder folder;
    const std::pair<const char*, int> cases[] = {
        {"[files]\ncount=-5\n", 0},
        {"[files]\ncount=2147483647\n", ControlFile::kMaxFileEntries},
        {"[files]\ncount=junk\n", 0},
    };
    for (const auto& [text, entries] : cases) {
        const ControlFile c = Open(folder.write(QStringLiteral("c.inf"), text));
        EXPECT_EQ(c.readFileEntries().size(), entries) << text;
    }
}

// Keys before the first section are ignored, and the first of keys that differ only in case wins.
// Lines starting with ';' are comments even when indented, and blank lines and lines with an empty
// key are dropped. Section names are trimmed and may carry a trailing comment, and a lone CR ends
// a line. A later block for a section already seen, here [a] after [A], is ignored.
TEST(ControlFileTest, SyntaxRules) {
    const TempFolder folder;
    const ControlFile c =
        Open(folder.write(QStringLiteral("c.inf"), "key=before any section\n"
                                                   "[A]\n"
                                                   "k=first\n"
                                                   "K=second\n"
                                                   "; k=commented\n"
                                                   "  ;indented comment=x\n"
                                                   "\t\n"
                                                   "=no key\n"
                                                   "[ B ] ; trailing comment\r"
                                                   "x=lone CR line end\r"
                                                   "[a]\n"
                                                   "other=a second block is not read\n"
                                                   "k=third\n"));
    EXPECT_EQ(c.readText(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("first"));
    EXPECT_EQ(c.readText(QStringLiteral("a"), QStringLiteral("other")), QString());
    EXPECT_EQ(c.readText(QStringLiteral("b"), QStringLiteral("X")),
              QStringLiteral("lone CR line end"));
    EXPECT_EQ(c.readText(QStringLiteral("a"), QStringLiteral(";indented comment")), QString());
    // Section names keep their first spelling and appear once each.
    EXPECT_EQ(c.sectionNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(c.keys(QStringLiteral("A")), (QStringList{QStringLiteral("k")}));
    // The text before the first section does not become a section.
    EXPECT_FALSE(c.hasSection(QStringLiteral("key=before any section")));
}

// UTF-8 and Windows-1252 bytes of the same text decode to the same string, with or without a
// leading UTF-8 byte order mark.
TEST(ControlFileTest, Encodings) {
    const TempFolder folder;
    const QString expected = QStringLiteral("Versão € ção");
    const std::pair<const char*, QByteArray> cases[] = {
        {"utf8", QByteArrayLiteral("[update]\ndescr=") + expected.toUtf8() + "\n"},
        {"utf8 with bom",
         QByteArrayLiteral("\xEF\xBB\xBF[update]\ndescr=") + expected.toUtf8() + "\n"},
        {"windows-1252",
         QByteArrayLiteral("[update]\ndescr=") + selfupdate::EncodeWindows1252(expected) + "\n"},
        {"windows-1252 with bom", QByteArrayLiteral("\xEF\xBB\xBF[update]\ndescr=") +
                                      selfupdate::EncodeWindows1252(expected) + "\n"},
    };
    for (const auto& [name, bytes] : cases) {
        const ControlFile c = Open(folder.write(QStringLiteral("c.inf"), bytes));
        EXPECT_EQ(c.readText(QStringLiteral("UPDATE"), QStringLiteral("Descr")), expected) << name;
    }
}

// One ControlFile stands for one download: it reads the file once, and a new download (a new
// ControlFile) sees the new file.
TEST(ControlFileTest, ReadsTheFileOncePerDownload) {
    const TempFolder folder;
    const QString file = folder.write(QStringLiteral("c.inf"), "[update]\nnewsize=1\n");
    const ControlFile c = Open(file);
    EXPECT_EQ(c.readInteger(QStringLiteral("update"), QStringLiteral("newsize"), 0), 1);
    // Rewriting the file does not change what the already-open c returns.
    folder.write(QStringLiteral("c.inf"), "[update]\nnewsize=2\n");
    EXPECT_EQ(c.readInteger(QStringLiteral("update"), QStringLiteral("newsize"), 0), 1);
    EXPECT_EQ(Open(file).readInteger(QStringLiteral("update"), QStringLiteral("newsize"), 0), 2);
    // A missing file gives default values and no sections.
    QFile::remove(file);
    EXPECT_EQ(Open(file).readInteger(QStringLiteral("update"), QStringLiteral("newsize"), 0), 0);
    EXPECT_TRUE(Open(file).sectionNames().isEmpty());
}

// Names that are not regular files never block or read without end.
TEST(ControlFileTest, OnlyARegularFileIsRead) {
    const TempFolder folder;
    const QString fifo = folder.path() + QStringLiteral("/fifo.inf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO, a device and a folder all give no sections, instead of blocking or reading forever.
    for (const QString& name : {fifo, QStringLiteral("/dev/zero"), folder.path()}) {
        EXPECT_TRUE(Open(name).sectionNames().isEmpty()) << name.toStdString();
    }
}

TEST(ControlFileTest, LargeAndBinaryFilesReadWithoutHarm) {
    const TempFolder folder;
    // Several megabytes: one huge line, many sections, and binary garbage with NULs.
    QByteArray many;
    for (int i = 0; i < 20000; ++i) {
        many += "[file" + QByteArray::number(i) + "]\nurl={APP}\\f" + QByteArray::number(i) + "\n";
    }
    // 3 MiB of deterministic noise from a linear congruential step, keeping the top byte of each
    // state, so the bytes include NULs and high values.
    QByteArray garbage(3 * 1024 * 1024, '\0');
    std::uint32_t x = 12345;
    for (char& b : garbage) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 24);
    }
    const std::pair<const char*, QByteArray> cases[] = {
        {"long line", "[update]\ndescr=" + QByteArray(3 * 1024 * 1024, 'x') + "\n"},
        {"many sections", many},
        {"garbage", garbage},
        {"open braces", "[update]\nlocalversion=" + QByteArray(1024 * 1024, '{') + "\n"},
        {"many tokens",
         "[update]\nlocalversion=" + QByteArray(100000, 'x').replace("x", "{x}") + "\n"},
    };
    for (const auto& [name, bytes] : cases) {
        const ControlFile c = Open(folder.write(QStringLiteral("big.inf"), bytes));
        EXPECT_NO_THROW({
            c.readText(QStringLiteral("update"), QStringLiteral("descr"));
            c.readPath(QStringLiteral("update"), QStringLiteral("localversion"));
            c.readDateTime(QStringLiteral("update"));
            c.readFileEntries();
        }) << name;
    }
    // All 20000 sections are read. readText returns the url of the last one unexpanded, with its
    // braces and backslash.
    const ControlFile many_ = Open(folder.write(QStringLiteral("many.inf"), many));
    EXPECT_EQ(many_.readText(QStringLiteral("FILE19999"), QStringLiteral("url")),
              QStringLiteral("{APP}\\f19999"));
}

// A file section is "file" plus the number in decimal. A language section is the base name with
// the language code appended, and an empty code gives the base name alone.
TEST(SectionNamesTest, FileAndLanguageSections) {
    EXPECT_EQ(selfupdate::FileSectionName(1), QStringLiteral("file1"));
    EXPECT_EQ(selfupdate::FileSectionName(10), QStringLiteral("file10"));
    EXPECT_EQ(selfupdate::LanguageSectionName(QStringLiteral("whatsnew"), QString()),
              QStringLiteral("whatsnew"));
    EXPECT_EQ(selfupdate::LanguageSectionName(QStringLiteral("eula"), QStringLiteral("PT")),
              QStringLiteral("eulaPT"));
}

} // namespace
