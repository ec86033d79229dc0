// tessalune-update publish on a real release folder: the control file it writes is read back
// with the engine's own reader, and its numbers are those of the files.
#include "selfupdate/check/KeyFiles.h"
#include "selfupdate/check/ReleaseVerification.h"
#include "selfupdate/core/Checksums.h"
#include "selfupdate/core/ControlFile.h"
#include "support/ArchiveFiles.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utime.h>

namespace {

using namespace testing_support;
using selfupdate::ControlFile;

// exitCode stays -1 when the tool does not finish within the wait, so a hang shows up as a wrong
// exit code.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun Publish(const QStringList& arguments) {
    QProcess tool;
    // Runs the publish subcommand of the tool named by the macro, with the test's arguments after
    // it.
    tool.start(QStringLiteral(TESSALUNE_UPDATE_TOOL), QStringList{"publish"} + arguments);
    ToolRun run;
    // waitForFinished also returns false if the tool never started. In either case the result
    // keeps -1 and empty texts.
    if (!tool.waitForFinished(60000))
        return run;
    run.exitCode = tool.exitCode();
    // Output is decoded as UTF-8 so that the Portuguese messages can be matched.
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

// A release: the stamped program, a second executable, a data file in a subfolder.
struct Release {
    // Each Release owns its own temporary folder, so tests and cases never share files.
    TempFolder folder;
    Release() {
        // The stamped program carries the version record from which the control file's version
        // entries are read.
        std::filesystem::copy_file(TESSALUNE_STAMPED_PROGRAM, folder / "tessalune");
        WriteBytes(folder / "helper", "#!/bin/sh\n");
        ::chmod((folder / "helper").c_str(), 0755);
        std::filesystem::create_directories(folder / "dados" / "tabelas");
        // A name with a blank checks that the served address is percent-encoded while descr keeps
        // the blank.
        WriteBytes(folder / "dados" / "tabelas" / "iban paises.dat", NoiseBytes(5000, 4));
    }
    // Converts a path inside the release folder to the QString form that ControlFile takes.
    QString path(const char* name) const { return Q(folder / name); }
};

const QString kBase = QStringLiteral("http://127.0.0.1:8080/wuTestWU/");

TEST(PublishTool, WritesAControlFileTheEngineReadsBack) {
    Release release;
    const ToolRun run = Publish({Q(release.folder.path()), kBase});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Reads the file written into the release folder, using the same reader the update engine
    // uses.
    ControlFile control(release.path("TestWU.INF"));

    EXPECT_EQ(control.readText("update", "newversion"), QStringLiteral("2.10.3.1400"));
    EXPECT_EQ(control.readText("update", "localversion"), QStringLiteral("{APP}\\tessalune"));
    // The default run compares versions and writes no byte sum, which reads back as -1.
    EXPECT_EQ(control.readChecksum("update", "newchecksum"), -1);
    EXPECT_TRUE(control.readFlag("application", "appupdate"));
    EXPECT_EQ(control.readText("application", "appname"), QStringLiteral("{APP}\\tessalune"));
    // Only the two executables are listed, each under its _NEW copy.
    EXPECT_EQ(control.readText("application", "appcomps"),
              QStringLiteral("helper_NEW tessalune_NEW"));
    // The count is three: neither the _NEW copies nor the control file itself count as release
    // files.
    ASSERT_EQ(control.readInteger("files", "count", 0), 3);

    // Every file is taken by an installation whose program is older than the release: none
    // is compared with a local copy of its own (a new file has none) nor by its byte sum.
    const struct {
        const char* served;   // below the base address
        const char* original; // in the release folder
        const char* target;
    } expected[] = {
        {"helper_NEW", "helper", "{APP}\\"},
        {"tessalune_NEW", "tessalune", "{APP}\\"},
        {"dados/tabelas/iban%20paises.dat", "dados/tabelas/iban paises.dat",
         "{APP}\\dados\\tabelas\\"},
    };
    // File sections are numbered from 1 and named by FileSectionName, in the order of the expected
    // table.
    for (int n = 1; n <= 3; ++n) {
        const auto& e = expected[n - 1];
        const QString section = selfupdate::FileSectionName(n);
        const QString file = release.path(e.original);
        // filesize must hold the file's real size as a 32-bit integer, while newsize stays 0.
        const auto size = static_cast<std::int32_t>(QFileInfo(file).size());
        // The address is the base followed by the served path, with the blank encoded as %20 and
        // each executable served as its _NEW copy.
        EXPECT_EQ(control.readText(section, "url"), kBase + QLatin1String(e.served)) << n;
        EXPECT_EQ(control.readText(section, "localversion"), QStringLiteral("{APP}\\tessalune"))
            << n;
        EXPECT_EQ(control.readText(section, "newversion"), QStringLiteral("2.10.3.1400")) << n;
        EXPECT_EQ(control.readText(section, "targetdir"), QLatin1String(e.target)) << n;
        EXPECT_EQ(control.readChecksum(section, "newchecksum"), -1) << n;
        EXPECT_EQ(control.readInteger(section, "newsize", 0), 0) << n;
        EXPECT_EQ(control.readInteger(section, "filesize", 0), size) << n;
        EXPECT_EQ(control.readText(section, "descr"), QString::fromUtf8(e.original)) << n;
    }
    // The "_NEW" copies are what the server hands out: the same bytes, still executable.
    EXPECT_EQ(ReadBytes(release.folder / "tessalune_NEW"), ReadBytes(release.folder / "tessalune"));
    EXPECT_NE(ModeOf(release.folder / "tessalune_NEW") & 0100, 0u);
    // Publishing again gives the same file: its own products are not published.
    const std::string first = ReadBytes(release.folder / "TestWU.INF");
    ASSERT_EQ(Publish({Q(release.folder.path()), kBase}).exitCode, 0);
    EXPECT_EQ(ReadBytes(release.folder / "TestWU.INF"), first);
}

// A signed release: each file's SHA-256, the signing date, and a signature over the control
// file's exact bytes that the publisher's public key accepts.
TEST(PublishTool, SignedReleasesCarryDigestsAndASignature) {
    Release release;
    TempFolder keys;
    // The key lives in a separate folder, so the key file is never part of the release.
    const auto pair = selfupdate::signing::GenerateKeyPair();
    ASSERT_TRUE(pair && selfupdate::signing::WriteNewKeyPair(keys / "release.key", *pair).ok);

    const ToolRun run =
        Publish({Q(release.folder.path()), kBase, "--sign", Q(keys / "release.key")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::string bytes = ReadBytes(release.folder / "TestWU.INF");
    // The signature in TestWU.INF.sig must verify against the exact bytes of the control file and
    // the generated public key.
    const auto check = selfupdate::signing::VerifyControlFile(
        bytes, ReadBytes(release.folder / "TestWU.INF.sig"), {pair->publicKey}, "");
    EXPECT_EQ(check.verdict, selfupdate::signing::ReleaseVerdict::Accepted);
    EXPECT_FALSE(check.signedAt.empty());

    ControlFile control(release.path("TestWU.INF"));
    // The .sig file sits in the release folder, but it must not be counted as a release file.
    EXPECT_EQ(control.readInteger("files", "count", 0), 3) << "the signature is no release file";
    const char* originals[] = {"helper", "tessalune", "dados/tabelas/iban paises.dat"};
    for (int n = 1; n <= 3; ++n) {
        // Each file's sha256 entry must match that file in the release folder.
        const QString digest = control.readText(selfupdate::FileSectionName(n), "sha256");
        EXPECT_TRUE(selfupdate::signing::FileMatchesDigest(release.folder / originals[n - 1],
                                                           digest.toStdString()))
            << n;
    }

    // A key file that does not exist fails the run with 1, while --sign without a path is a
    // command-line error with 2. The refusal cases below use the same split.
    EXPECT_EQ(
        Publish({Q(release.folder.path()), kBase, "--sign", Q(keys / "missing.key")}).exitCode, 1);
    EXPECT_EQ(Publish({Q(release.folder.path()), kBase, "--sign"}).exitCode, 2);
}

// A release folder copied from a used installation: what belongs to that installation stays out
// of the control file, and publish names what it left out.
TEST(PublishTool, NeverPublishesFilesOfAnInstallation) {
    // Installation files are kept out whatever their letter case, while controlo.txt, a new data
    // file and the public key are still published.
    const struct {
        const char* path;
        bool published;
    } cases[] = {
        {"controlo.ini", false},
        {"Controlo.DAT", false},
        {"dados/controlo.ini", false},
        {"tessalune-update.ini", false},
        {"WUPDATE.INI", false},
        {"WUPDATE.LOG", false},
        {"dados/registo.log", false},
        {"WUPD4f2a.tmp", false},
        {"tabela.dat_NEW", false},
        {".anterior/tessalune", false},
        {"dados/.tabela.dat.123.4.tmp", false},
        {"tessalune-update.pub", true},
        {"controlo.txt", true},
        {"dados/novo.dat", true},
    };
    Release release;
    for (const auto& c : cases) {
        std::filesystem::create_directories((release.folder / c.path).parent_path());
        WriteBytes(release.folder / c.path, "x");
    }
    // A link to a system file checks that links are neither followed nor published.
    std::filesystem::create_symlink("/etc/passwd", release.folder / "ligacao.dat");

    const ToolRun run = Publish({Q(release.folder.path()), kBase});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ControlFile control(release.path("TestWU.INF"));
    QStringList described;
    // Collects every published file's descr, which is its path relative to the release folder.
    for (int n = 1; n <= control.readInteger("files", "count", 0); ++n)
        described.append(control.readText(selfupdate::FileSectionName(n), "descr"));
    for (const auto& c : cases) {
        EXPECT_EQ(described.contains(QString::fromUtf8(c.path)), c.published) << c.path;
        // For a file inside the hidden folder, publish names the folder and not the file.
        const QString named = c.path[0] == '.' ? QStringLiteral(".anterior") : c.path;
        // Exactly the paths that were left out must be named on standard output after this prefix.
        EXPECT_EQ(run.out.contains(QStringLiteral("não publicado: ") + named), !c.published)
            << c.path;
    }
    EXPECT_FALSE(described.contains("ligacao.dat")) << "a link is never followed";
    // The public key comes with every release, chosen or not.
    const QString keySection = selfupdate::FileSectionName(
        static_cast<int>(described.indexOf("tessalune-update.pub")) + 1);
    // The key's section is found through its descr; indexOf counts from 0 while sections count
    // from 1. The public key must be marked both mandatory and hidden.
    EXPECT_TRUE(control.readFlag(keySection, "mandatory"));
    EXPECT_TRUE(control.readFlag(keySection, "hidden"));
}

// --expires: the moment the release stops being installed, signed with the rest.
TEST(PublishTool, AnExpiryIsWrittenAndSigned) {
    Release release;
    TempFolder keys;
    const auto pair = selfupdate::signing::GenerateKeyPair();
    ASSERT_TRUE(pair && selfupdate::signing::WriteNewKeyPair(keys / "release.key", *pair).ok);
    // Taken before the run, so the tool's clock reads this moment or later.
    const auto now = std::chrono::system_clock::now();
    ASSERT_EQ(Publish({Q(release.folder.path()), kBase, "--sign", Q(keys / "release.key"),
                       "--expires", "30"})
                  .exitCode,
              0);
    const std::string bytes = ReadBytes(release.folder / "TestWU.INF");
    EXPECT_EQ(selfupdate::signing::VerifyControlFile(
                  bytes, ReadBytes(release.folder / "TestWU.INF.sig"), {pair->publicKey}, "")
                  .verdict,
              selfupdate::signing::ReleaseVerdict::Accepted);
    const QString expires = ControlFile(release.path("TestWU.INF")).readText("update", "expires");
    // Only the first ten characters of the two stamps are compared, so the time the run takes does
    // not matter.
    EXPECT_EQ(expires.toStdString().substr(0, 10),
              selfupdate::signing::UtcStamp(now + std::chrono::hours(24 * 30)).substr(0, 10));
    // Checks one day before and one day after the 30 days, which brackets the expiry.
    EXPECT_FALSE(selfupdate::signing::HasExpired(bytes, now + std::chrono::hours(24 * 29)));
    EXPECT_TRUE(selfupdate::signing::HasExpired(bytes, now + std::chrono::hours(24 * 31)));
}

TEST(PublishTool, ChecksumAndDateKindsAndTheCrcVariant) {
    Release release;
    // Gives the program a fixed modification time that the date kind must write out.
    const QDateTime when(QDate(2024, 4, 21), QTime(14, 30, 5));
    const utimbuf times{when.toSecsSinceEpoch(), when.toSecsSinceEpoch()};
    // utime sets both the access and the modification time.
    ASSERT_EQ(::utime((release.folder / "tessalune").c_str(), &times), 0);
    TempFolder elsewhere;
    // With --out the file goes to another folder, so the release folder must hold no TestWU.INF
    // afterwards.
    const QString out = Q(elsewhere / "c.inf");

    ASSERT_EQ(
        Publish({Q(release.folder.path()), kBase, "--kind", "checksum", "--out", out}).exitCode, 0);
    ControlFile checksum(out);
    // The checksum kind writes the program's byte sum and leaves the update section without a
    // version.
    EXPECT_EQ(checksum.readChecksum("update", "newchecksum"),
              selfupdate::ByteSumChecksum(release.path("tessalune")));
    EXPECT_EQ(checksum.readText("update", "newversion"), QString());
    // The update section decides; every file comes with the release, and still says which
    // version it belongs to.
    EXPECT_EQ(checksum.readText("file3", "localversion"), QString());
    // file3 is the data file, third in publish order. It carries no local version to compare, but
    // still names the release version.
    EXPECT_EQ(checksum.readText("file3", "newversion"), QStringLiteral("2.10.3.1400"));
    EXPECT_FALSE(std::filesystem::exists(release.folder / "TestWU.INF"));

    ASSERT_EQ(Publish({Q(release.folder.path()), kBase, "--kind", "date", "--out", out}).exitCode,
              0);
    ControlFile dated(out);
    // Seconds are dropped: 14:30:05 is written as 14:30, and readDateTime reads back that minute.
    EXPECT_EQ(dated.readText("update", "date"), QStringLiteral("21/04/2024"));
    EXPECT_EQ(dated.readText("update", "time"), QStringLiteral("14:30"));
    EXPECT_EQ(dated.readDateTime("update"), QDateTime(QDate(2024, 4, 21), QTime(14, 30)));

    ASSERT_EQ(
        Publish({Q(release.folder.path()), kBase, "--kind", "checksum", "--crc32", "--out", out})
            .exitCode,
        0);
    ControlFile crc(out);
    // --crc32 replaces the byte sum with the program's CRC-32. Each run overwrites the same out
    // file.
    EXPECT_EQ(crc.readChecksum("update", "newchecksum"),
              selfupdate::FileCRC32(release.path("tessalune")));
}

TEST(PublishTool, RefusesWhatCannotBePublished) {
    // Each case either spoils a fresh release or adds arguments. Exit 1 means a release that
    // cannot be published; exit 2 means a bad command line.
    const struct {
        const char* what;
        std::function<void(Release&)> spoil;
        QStringList extra;
        int exitCode;
    } cases[] = {
        {"no program", [](Release& r) { std::filesystem::remove(r.folder / "tessalune"); }, {}, 1},
        {"no version record for a version check",
         [](Release& r) { WriteBytes(r.folder / "tessalune", "#!/bin/sh\n"); },
         {},
         1},
        {"a data file the component test would hold back",
         [](Release& r) { WriteBytes(r.folder / "dados" / "tessalune", "x"); },
         {},
         1},
        {"unknown kind", [](Release&) {}, {"--kind", "size"}, 2},
        {"expiry of no days", [](Release&) {}, {"--expires", "0"}, 2},
        {"expiry that is no number", [](Release&) {}, {"--expires", "amanhã"}, 2},
        {"missing address", [](Release&) {}, {"--out"}, 2},
    };
    for (const auto& c : cases) {
        // Uses a fresh release for each case, so one case's damage does not carry over to the
        // next.
        Release release;
        c.spoil(release);
        QStringList arguments{Q(release.folder.path())};
        // Only the exit-1 cases get the base address, so their refusal comes from the folder and
        // not from the arguments.
        if (c.exitCode == 1)
            arguments << kBase;
        const ToolRun run = Publish(arguments + c.extra);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        // Every refusal must explain itself on standard error and leave no control file behind.
        EXPECT_FALSE(run.err.isEmpty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(release.folder / "TestWU.INF")) << c.what;
    }
}

} // namespace
