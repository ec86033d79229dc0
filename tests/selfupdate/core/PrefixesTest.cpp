/*
 * Checks how prefix tokens in braces are turned into folder paths. NormalisePrefixFolder shapes
 * one folder for a given separator, ExpandPrefixes replaces each {NAME} from a PrefixFolders set
 * or from a host converter, and ConvertPrefix maps a single bare name. Every expected string is
 * exact, so the "." added after roots and unknown names, the rescanning of inserted text and the
 * one error case are all pinned down. The last test builds the default folders on a Linux host
 * from its environment.
 */
#include "selfupdate/core/Prefixes.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using selfupdate::ConvertPrefix;
using selfupdate::ExpandPrefixes;
using selfupdate::NormalisePrefixFolder;
using selfupdate::PrefixFolders;

// One row: the input folder, the separator passed in, and the exact string expected back.
struct NormaliseCase {
    const char* folder;
    char separator;
    const char* expected;
};

TEST(NormalisePrefixFolderTest, Table) {
    // With '\\', an ordinary folder only loses a trailing separator, while a drive or share root
    // ends in "\\.". With '/', every row ends in "/.", for example "/usr" gives "/usr/.". An empty
    // folder gives "." with either separator.
    const NormaliseCase cases[] = {
        {"C:\\Windows", '\\', "C:\\Windows"},
        {"C:\\Windows\\", '\\', "C:\\Windows"},
        {"C:\\", '\\', "C:\\."},
        {"C:", '\\', "C:\\."},
        {"\\\\srv\\share", '\\', "\\\\srv\\share\\."},
        {"", '\\', "."},
        {"/usr", '/', "/usr/."},
        {"/usr/", '/', "/usr/."},
        {"/", '/', "/."},
        {"", '/', "."},
    };
    for (const auto& c : cases) {
        // Streaming the input after the check labels a failing row with the folder that caused it.
        EXPECT_EQ(NormalisePrefixFolder(QString::fromLatin1(c.folder), QLatin1Char(c.separator)),
                  QString::fromLatin1(c.expected))
            << c.folder;
    }
}

// A fixed folder set with '\\' as separator, so expected strings don't depend on the host. tmp
// ends in a separator and doc is a share root, which gives the "C:\\Temp\\a" and
// "\\\\srv\\docs\\.\\a" rows below.
PrefixFolders WindowsLikeFolders() {
    PrefixFolders f;
    f.win = QStringLiteral("C:\\Windows");
    f.sys = QStringLiteral("C:\\Windows\\System32");
    f.sysWow64 = QStringLiteral("C:\\Windows\\SysWOW64");
    f.app = QStringLiteral("C:\\Programas\\Tessalune");
    f.tmp = QStringLiteral("C:\\Temp\\");
    f.doc = QStringLiteral("\\\\srv\\docs");
    f.programFiles = QStringLiteral("C:\\Program Files");
    f.localAppData = QStringLiteral("C:\\Users\\u\\AppData\\Local");
    f.roamingAppData = QStringLiteral("C:\\Users\\u\\AppData\\Roaming");
    f.commonAppData = QStringLiteral("C:\\ProgramData");
    f.separator = QLatin1Char('\\');
    return f;
}

struct ExpandCase {
    const char* text;
    const char* expected;
};

TEST(ExpandPrefixesTest, TokensOfTheTable) {
    const PrefixFolders folders = WindowsLikeFolders();
    // Names match in any case. Each of PF, LAD, ADR and APPDATA reads its own field. Trace of
    // "{{APP}": the token's name is "{APP", which is unknown, so the whole text becomes ".".
    const ExpandCase cases[] = {
        {"{APP}\\x.exe", "C:\\Programas\\Tessalune\\x.exe"},
        {"{app}\\x.exe", "C:\\Programas\\Tessalune\\x.exe"},
        {"{App}\\data\\tabela.dat", "C:\\Programas\\Tessalune\\data\\tabela.dat"},
        {"{WIN}\\a", "C:\\Windows\\a"},
        {"{SYS}\\a", "C:\\Windows\\System32\\a"},
        {"{SYSWOW64}\\a", "C:\\Windows\\SysWOW64\\a"},
        {"{TMP}\\a", "C:\\Temp\\a"},
        {"{DOC}\\a", "\\\\srv\\docs\\.\\a"},
        {"{PF}\\a", "C:\\Program Files\\a"},
        {"{LAD}\\a", "C:\\Users\\u\\AppData\\Local\\a"},
        {"{ADR}\\a", "C:\\Users\\u\\AppData\\Roaming\\a"},
        {"{APPDATA}\\a", "C:\\ProgramData\\a"},
        {"{FOO}\\x", ".\\x"},
        {"{}\\x", ".\\x"},
        {"a{APP}b{WIN}c", "aC:\\Programas\\TessalunebC:\\Windowsc"},
        {"no tokens", "no tokens"},
        {"", ""},
        // Unmatched braces stay as written; a "{" inside an open token belongs to it.
        {"}APP{", "}APP{"},
        {"{APP", "{APP"},
        {"x}{APP}", "x}C:\\Programas\\Tessalune"},
        {"{{APP}", "."},
        {"{A{PP}}", ".}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandPrefixes(QString::fromLatin1(c.text), folders),
                  QString::fromLatin1(c.expected))
            << c.text;
    }
}

TEST(ExpandPrefixesTest, InsertedTextIsScannedAgain) {
    // A host converter whose result holds another token: the inner token expands too.
    const auto convert = [](const QString& token) -> QString {
        if (token == QLatin1String("OUTER")) {
            return QStringLiteral("[{INNER}]");
        }
        if (token == QLatin1String("INNER")) {
            return QStringLiteral("in");
        }
        return {};
    };
    // The converter compares upper-case names while the text says "outer", so names reach it
    // upper-cased. "[{INNER}]" is then scanned again, giving "[in]/x".
    EXPECT_EQ(ExpandPrefixes(QStringLiteral("{outer}/x"), convert), QStringLiteral("[in]/x"));
    // An empty result leaves the token as written and scanning goes on after it.
    EXPECT_EQ(ExpandPrefixes(QStringLiteral("{none}{inner}"), convert), QStringLiteral("{none}in"));
    // Inserted text completing a token with the text that follows it.
    const auto opener = [](const QString& token) -> QString {
        return token == QLatin1String("OPEN") ? QStringLiteral("{IN") : QString();
    };
    // "{OPEN}" becomes "{IN". Rescanning joins it with the following "NER}" into "{INNER}", which
    // the combined converter turns into "ok".
    EXPECT_EQ(ExpandPrefixes(QStringLiteral("{OPEN}NER}"),
                             [&](const QString& token) {
                                 return token == QLatin1String("INNER") ? QStringLiteral("ok")
                                                                        : opener(token);
                             }),
              QStringLiteral("ok"));
}

TEST(ExpandPrefixesTest, SelfNamingFolderEnds) {
    // A folder that contains its own token must not loop forever.
    PrefixFolders folders;
    folders.app = QStringLiteral("/x/{APP}");
    const QString expanded = ExpandPrefixes(QStringLiteral("{APP}/a"), folders);
    // The "/x//x/" prefix proves that the inserted {APP} was expanded at least once more; how many
    // rounds happen before it stops is left unchecked.
    EXPECT_TRUE(expanded.startsWith(QStringLiteral("/x//x/")));
    EXPECT_TRUE(expanded.endsWith(QStringLiteral("/a")));
}

TEST(ExpandPrefixesTest, UnknownRoamingFolderRaises) {
    PrefixFolders folders = WindowsLikeFolders();
    folders.roamingAppData.clear();
    // FAIL() is reached only if no PrefixError was thrown, so the test fails when the empty
    // roaming folder goes unreported.
    try {
        ExpandPrefixes(QStringLiteral("{ADR}\\a"), folders);
        FAIL() << "expected an error";
    } catch (const selfupdate::PrefixError& e) {
        EXPECT_STREQ(e.what(), "Could not find Application Data folder location.");
    }
    // Other empty folders are no error: the token becomes ".".
    folders.app.clear();
    // ConvertPrefix takes the bare name without braces.
    EXPECT_EQ(ConvertPrefix(QStringLiteral("APP"), folders), QStringLiteral("."));
}

TEST(DefaultPrefixFoldersTest, LinuxFolders) {
    // ProgramFiles is set just for this one DefaultPrefixFolders call and removed straight after,
    // so it can't leak into later tests; programFiles is expected to come from it.
    qputenv("ProgramFiles", "/opt/programas");
    const PrefixFolders f = selfupdate::DefaultPrefixFolders(QStringLiteral("/var/tmp/wu/"));
    qunsetenv("ProgramFiles");
    EXPECT_EQ(f.separator, QLatin1Char('/'));
    EXPECT_EQ(f.tmp, QStringLiteral("/var/tmp/wu/"));
    EXPECT_EQ(f.programFiles, QStringLiteral("/opt/programas"));
    EXPECT_EQ(f.win, QStringLiteral("/usr"));
    EXPECT_EQ(f.sys, QStringLiteral("/usr/lib"));
    // app and roamingAppData depend on the host, so only non-emptiness is checked.
    EXPECT_FALSE(f.app.isEmpty());
    EXPECT_FALSE(f.roamingAppData.isEmpty());
    // tmp already ends in '/', so normalising adds "." and the backslash from the text stays;
    // ToLocalPath then turns that backslash into '/'.
    EXPECT_EQ(ExpandPrefixes(QStringLiteral("{TMP}\\a.txt"), f),
              QStringLiteral("/var/tmp/wu/.\\a.txt"));
    EXPECT_EQ(selfupdate::ToLocalPath(ExpandPrefixes(QStringLiteral("{TMP}\\a.txt"), f)),
              QStringLiteral("/var/tmp/wu/./a.txt"));
}

} // namespace
