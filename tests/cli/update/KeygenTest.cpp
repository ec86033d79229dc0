// tessalune-update keygen as a publisher runs it: a key pair once, never over an existing key.
#include "support/TempFolder.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ToolRun RunTool(const QString& command, const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(TESSALUNE_UPDATE_TOOL), QStringList{command} + arguments);
    ToolRun run;
    if (tool.waitForFinished(30000)) {
        run.exitCode = tool.exitCode();
        run.out = tool.readAllStandardOutput().toStdString();
        run.err = tool.readAllStandardError().toStdString();
    }
    return run;
}

ToolRun Keygen(const QStringList& arguments) {
    return RunTool(QStringLiteral("keygen"), arguments);
}

TEST(KeygenTool, WritesAKeyPairOnceAndPrintsThePublicKey) {
    testing_support::TempFolder folder;
    const QString key = QString::fromStdString((folder / "release.key").string());
    const ToolRun first = Keygen({key});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, testing_support::ReadBytes(folder / "release.key.pub"));
    EXPECT_EQ(first.out.size(), 45u) << "44 characters of base64 and a line end";

    const std::string secret = testing_support::ReadBytes(folder / "release.key");
    const ToolRun second = Keygen({key});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("release.key"), std::string::npos) << second.err;
    EXPECT_EQ(testing_support::ReadBytes(folder / "release.key"), secret);

    EXPECT_EQ(Keygen({}).exitCode, 2);
    EXPECT_EQ(Keygen({key, key}).exitCode, 2);
}

// publickey gives the public key of a secret key file (what a release built for that key
// carries), and nothing for a file that is not a secret key.
TEST(KeygenTool, PublicKeyOfASecretKey) {
    testing_support::TempFolder folder;
    const QString key = QString::fromStdString((folder / "release.key").string());
    ASSERT_EQ(Keygen({key}).exitCode, 0);

    const ToolRun derived = RunTool(QStringLiteral("publickey"), {key});
    EXPECT_EQ(derived.exitCode, 0) << derived.err;
    EXPECT_EQ(derived.out, testing_support::ReadBytes(folder / "release.key.pub"));

    const ToolRun missing = RunTool(QStringLiteral("publickey"), {key + ".nenhuma"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("não é um ficheiro de chave secreta"), std::string::npos)
        << missing.err;
    EXPECT_EQ(RunTool(QStringLiteral("publickey"), {}).exitCode, 2);
}

} // namespace
