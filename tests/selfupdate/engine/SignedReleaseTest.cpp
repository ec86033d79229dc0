// An engine that holds the publisher's public key reads a control file only when its detached
// signature verifies and its signing date is not older than the last accepted; every kind of
// tampering is refused with its report and leaves no control file behind.
#include "EngineHarness.h"
#include "TestServers.h"

#include "selfupdate/check/ReleaseSignature.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace enginetest;
using namespace selfupdate;

namespace {

// Builds a control file with CRLF line ends whose localversion is the running test program's own
// path and whose signed line carries the given date, so two calls with the same date give
// identical bytes and a valid signature for one fits the other.
QByteArray Control(const char* signedAt) {
    return "[update]\r\nnewversion=9.9.9.9\r\nlocalversion=" +
           QCoreApplication::applicationFilePath().toUtf8() + "\r\nsigned=" + signedAt + "\r\n";
}

// Signs exactly the given bytes with the given pair and returns the base64 signature plus one
// trailing newline, which is the form served as the .sig file.
QByteArray SignatureOf(const signing::KeyPair& keys, const QByteArray& bytes) {
    return QByteArray::fromStdString(signing::ToBase64(signing::Sign(keys, bytes.toStdString())) +
                                     "\n");
}

class SignedRelease : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own empty configuration folder, so state the engine keeps, such as
        // the last accepted signing date, never leaks in from the user or from an earlier test.
        ASSERT_TRUE(config.isValid());
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);
        ASSERT_TRUE(server.start());
        // Both pairs are fresh for each test; the engine is only ever told the publisher's public
        // key, so anything signed by stranger has a well-formed signature from the wrong key.
        publisher = *signing::GenerateKeyPair();
        stranger = *signing::GenerateKeyPair();
    }

    // Serves a control file and, when given, its signature; checks it as a program built with
    // the publisher's key.
    bool Check(const QString& name, const QByteArray& control, const QByteArray* signature) {
        // When signature is null no <name>.sig is written, so the engine finds no signature beside
        // the control file.
        server.putFile(name, control);
        if (signature)
            server.putFile(name + ".sig", *signature);
        harness.engine.URL = server.url("/files/" + name);
        // PublicKeys is set on every call, so each check runs as a build that demands a signature.
        harness.engine.PublicKeys = QString::fromStdString(signing::ToBase64(publisher.publicKey));
        return harness.engine.NewVersionAvailable(false);
    }

    bool RefusedWith(const char* reason) const {
        // Only one whole log line matches, with code 990, Status:2 and Error:0, so the same reason
        // reported with another status or code does not count.
        const QString line = QStringLiteral("[990] Release signature refused : ") +
                             QLatin1String(reason) + QStringLiteral(" (Status:2) (Error:0)");
        return harness.logLines().contains(line);
    }

    QTemporaryDir config;
    HttpServer server;
    EngineHarness harness;
    signing::KeyPair publisher;
    signing::KeyPair stranger;
};

TEST_F(SignedRelease, ASignedReleaseIsAccepted) {
    const QByteArray control = Control("2026-12-13T10:00:00Z");
    const QByteArray signature = SignatureOf(publisher, control);
    EXPECT_TRUE(Check("a.inf", control, &signature));
    EXPECT_FALSE(harness.logLines().join('\n').contains("[990]"));
    // A passing check must leave nothing in the temporary folder, which gives the refused cases
    // something to compare against.
    EXPECT_TRUE(QDir(harness.tempDir()).entryList(QDir::Files).isEmpty());
}

// One attack per row: change rewrites the served bytes after the original was signed,
// serveSignature false serves no .sig, and signedByStranger signs with the key the engine does not
// hold.
struct Tampering {
    const char* name;
    std::function<QByteArray(const QByteArray&)> change; // of the served control file
    bool serveSignature;
    bool signedByStranger;
    const char* reason;
};

TEST_F(SignedRelease, TamperingIsRefusedAndNothingOfItIsKept) {
    const Tampering cases[] = {
        {"a changed byte", [](QByteArray b) { return b.replace("9.9.9.9", "9.9.9.8"); }, true,
         false, "signature not made by the publisher's key"},
        {"no signature", [](QByteArray b) { return b; }, false, false, "signature missing"},
        {"another key", [](QByteArray b) { return b; }, true, true,
         "signature not made by the publisher's key"},
        {"bytes added", [](QByteArray b) { return b + "[files]\r\ncount=1\r\n"; }, true, false,
         "signature not made by the publisher's key"},
    };
    int n = 0;
    for (const Tampering& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray original = Control("2026-12-13T10:00:00Z");
        const QByteArray signature =
            SignatureOf(c.signedByStranger ? stranger : publisher, original);
        // Each case gets its own name (t1.inf, t2.inf, …), so a .sig left by an earlier case is
        // never found: in the "no signature" case t2.inf has no t2.inf.sig, even though t1.inf.sig
        // exists.
        const QString name = QStringLiteral("t%1.inf").arg(++n);
        EXPECT_FALSE(Check(name, c.change(original), c.serveSignature ? &signature : nullptr));
        EXPECT_TRUE(RefusedWith(c.reason)) << harness.logLines().join('\n').toStdString();
        EXPECT_TRUE(QDir(harness.tempDir()).entryList(QDir::Files).isEmpty());
    }
}

// The first check records 2026-12-13 as accepted. The file dated 2026-11-01 is older and is
// refused even though its signature is good. The first file served again is accepted, because an
// equal date does not count as older.
TEST_F(SignedRelease, AnOlderReleaseReplayedIsRefused) {
    const QByteArray newer = Control("2026-12-13T10:00:00Z");
    const QByteArray newerSignature = SignatureOf(publisher, newer);
    ASSERT_TRUE(Check("new.inf", newer, &newerSignature));
    const QByteArray older = Control("2026-11-01T08:00:00Z");
    const QByteArray olderSignature = SignatureOf(publisher, older);
    EXPECT_FALSE(Check("old.inf", older, &olderSignature));
    EXPECT_TRUE(RefusedWith("release older than the one installed"));
    EXPECT_TRUE(Check("new.inf", newer, &newerSignature)) << "the same release again";
}

TEST_F(SignedRelease, WithoutAKeyUnsignedReleasesAreReadAsBefore) {
    // No PublicKeys is set and neither a signed line nor a .sig is served, yet a new version is
    // still reported.
    server.putFile("plain.inf", "[update]\r\nnewversion=9.9.9.9\r\nlocalversion=" +
                                    QCoreApplication::applicationFilePath().toUtf8() + "\r\n");
    harness.engine.URL = server.url("/files/plain.inf");
    EXPECT_TRUE(harness.engine.NewVersionAvailable(false));
}

TEST_F(SignedRelease, AKeyThatIsNoKeyIsAConfigurationFault) {
    server.putFile("k.inf", Control("2026-12-13T10:00:00Z"));
    harness.engine.URL = server.url("/files/k.inf");
    // A key that cannot be parsed raises EngineError instead of making the check return false.
    harness.engine.PublicKeys = QStringLiteral("not-a-key");
    EXPECT_THROW(harness.engine.NewVersionAvailable(false), EngineError);
}

// Every downloaded file of a signed release must have the digest its signed section gives:
// a changed file, or one swapped for another release's, is removed and never placed.
TEST_F(SignedRelease, AFileThatIsNotTheSignedOneIsNeverPlaced) {
    const QByteArray good(3000, 'g');
    const QByteArray other(3000, 'o');
    server.putFile("good.dat", good);
    server.putFile("swapped.dat", other);
    const QString target = harness.targetDir();
    const QByteArray control =
        Control("2026-12-13T10:00:00Z") +
        "[files]\r\ncount=2\r\n[file1]\r\nurl=" + server.url("/files/good.dat").toUtf8() +
        "\r\ntargetdir=" + target.toUtf8() +
        "\r\nsha256=" + QByteArray::fromStdString(signing::Sha256Hex(good.toStdString())) +
        "\r\n[file2]\r\nurl=" + server.url("/files/swapped.dat").toUtf8() +
        "\r\ntargetdir=" + target.toUtf8() + "\r\nsha256=" +
        QByteArray::fromStdString(signing::Sha256Hex("the file the publisher signed")) + "\r\n";
    const QByteArray signature = SignatureOf(publisher, control);
    server.putFile("files.inf", control);
    server.putFile("files.inf.sig", signature);
    harness.engine.URL = server.url("/files/files.inf");
    harness.engine.PublicKeys = QString::fromStdString(signing::ToBase64(publisher.publicKey));
    harness.engine.UpdateUpdate = wuuSilent;
    harness.engine.UseWinTempDir = false; // a signed file still waits in the temporary folder

    // The steps run in this order: connect, fetch and verify the control file, read the two [file]
    // sections (count=2), then download, which returns -1 because of file2.
    ASSERT_EQ(harness.engine.StartConnection(), 0);
    ASSERT_EQ(harness.engine.GetControlFile(), 0);
    ASSERT_EQ(harness.engine.GetFileDetails(), 2);
    EXPECT_EQ(harness.engine.GetFileUpdates(), -1);
    harness.engine.StopConnection();

    // The release is one: the file that was not signed takes the good one back with it.
    EXPECT_FALSE(QFile::exists(target + "good.dat"));
    EXPECT_FALSE(QFile::exists(target + "swapped.dat"));
    EXPECT_TRUE(
        harness.logLines().contains("[991] Downloaded file does not match its signed digest : " +
                                    server.url("/files/swapped.dat") + " (Status:2) (Error:9)"))
        << harness.logLines().join('\n').toStdString();
    // Only swapped.dat is checked for in the temporary folder; the assertion says nothing about
    // good.dat there.
    EXPECT_TRUE(QDir(harness.tempDir()).entryList({"swapped.dat"}, QDir::Files).isEmpty());
}

} // namespace
