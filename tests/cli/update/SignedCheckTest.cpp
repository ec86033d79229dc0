// tessalune-update check --public-key: a publisher tries a signed release as a program built
// with the key would see it.
#include "EngineHarness.h"
#include "TestServers.h"

#include "selfupdate/check/KeyFiles.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace enginetest;

namespace {

// Result of one run of the tool: exitCode stays -1 and out stays empty when the tool has not ended
// within 60 seconds; out is standard output kept whole, not split into lines.
struct ToolRun {
    int exitCode = -1;
    QString out;
};

// Runs the tool's check command with XDG_CONFIG_HOME pointed at the given folder, so whatever the
// tool keeps in its configuration folder stays under the test's temporary directory; all other
// variables come from the test process.
ToolRun Check(const QStringList& arguments, const QString& config) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(TESSALUNE_UPDATE_TOOL), QStringList{"check"} + arguments);
    ToolRun run;
    if (tool.waitForFinished(60000)) {
        run.exitCode = tool.exitCode();
        run.out = QString::fromUtf8(tool.readAllStandardOutput());
    }
    return run;
}

TEST(SignedCheck, OnlyTheReleaseSignedWithTheKeyIsNew) {
    HttpServer http;
    ASSERT_TRUE(http.start());
    QTemporaryDir work;
    const auto keys = selfupdate::signing::GenerateKeyPair();
    const QString keyFile = work.path() + "/release.key";
    // The key pair goes to keyFile; the tool is later handed keyFile + ".pub" as the public key,
    // so that file must exist once this write succeeds.
    ASSERT_TRUE(selfupdate::signing::WriteNewKeyPair(keyFile.toStdString(), *keys).ok);

    // The tool itself stands for the installed program: it carries the project's version.
    const QByteArray control =
        "[update]\r\nnewversion=9.9.9.9\r\nlocalversion=" + QByteArray(TESSALUNE_UPDATE_TOOL) +
        "\r\nsigned=2026-12-13T10:00:00Z\r\n";
    // The signature covers the exact control bytes, \r\n line ends included, so any changed byte
    // makes it fail against the key.
    const std::string signature =
        selfupdate::signing::ToBase64(selfupdate::signing::Sign(*keys, control.toStdString()));
    http.putFile("signed.inf", control);
    http.putFile("signed.inf.sig", QByteArray::fromStdString(signature));
    http.putFile("changed.inf", QByteArray(control).replace("9.9.9.9", "9.9.9.8"));
    http.putFile("changed.inf.sig", QByteArray::fromStdString(signature));

    const QString config = work.path() + "/config";
    // Without --public-key no signature is checked, so the altered file reads like any release and
    // the check ends with status 0.
    const ToolRun unsignedRun = Check({http.url("/files/changed.inf")}, config);
    EXPECT_EQ(unsignedRun.exitCode, 0) << "without a key the release is read as it is";

    const QStringList withKey = {"--public-key", keyFile + ".pub"};
    const ToolRun good = Check(QStringList{http.url("/files/signed.inf")} + withKey, config);
    EXPECT_EQ(good.exitCode, 0) << good.out.toStdString();
    EXPECT_TRUE(good.out.endsWith("nova versão: sim\n"));

    const ToolRun bad = Check(QStringList{http.url("/files/changed.inf")} + withKey, config);
    // With the key the altered file is refused: status 1 and report 990 naming the signature.
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.out.contains("[990] Release signature refused : signature not made by the "
                                 "publisher's key"))
        << bad.out.toStdString();

    // The public key may also be given as its base64 text rather than as a file path.
    const ToolRun text =
        Check({http.url("/files/signed.inf"), "--public-key",
               QString::fromStdString(selfupdate::signing::ToBase64(keys->publicKey))},
              config);
    EXPECT_EQ(text.exitCode, 0) << "the key given as text";
    // A key that is neither a readable file nor valid key text is an argument error, status 2.
    EXPECT_EQ(Check({http.url("/files/signed.inf"), "--public-key", "nonsense"}, config).exitCode,
              2);
}

} // namespace
