// A release as a publisher makes it with tessalune-update publish, served on a loopback HTTP
// server and applied with tessalune-update apply to a small program installed in version 1:
// every file of the release arrives (also one added in this release, also one whose byte sum
// did not change), nothing of the publisher's own installation is published, and the
// program's settings are never replaced. An installation carrying the publisher's public key
// accepts only what that key signed, never an older release, never an expired one.
#include "EngineHarness.h"
#include "TestServers.h"
#include "ToolRun.h"

#include "selfupdate/check/KeyFiles.h"
#include "selfupdate/check/ReleaseSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace enginetest;
using namespace updatecli_test;

namespace {

const QString kDemoV1 = QStringLiteral(TESSALUNE_DEMO_V1);
const QString kDemoV2 = QStringLiteral(TESSALUNE_DEMO_V2);

class PublishedRelease : public ::testing::Test {
public:
    void SetUp() override {
        for (const QString& folder : {app(), home() + "/Documents", tmp()})
            QDir().mkpath(folder);
        QFile::copy(kDemoV1, app() + "/tessalune");
        WriteAll(app() + "/tabela.dat", "ab rows");
        WriteAll(app() + "/controlo.ini", "the person's own settings");
        ASSERT_TRUE(server.start());
        QFile::copy(kDemoV2, release() + "/tessalune");
        // The same bytes in another order: the byte sum of the old table.
        WriteAll(release() + "/tabela.dat", "ba rows");
        WriteAll(release() + "/novo.dat", "a table new in version 2");
    }

    QString app() const { return dir.path() + "/instalado"; }
    QString home() const { return dir.path() + "/home"; }
    QString tmp() const { return dir.path() + "/tmp"; }
    QString release() const { return server.root(); }
    QString controlUrl() const { return server.url("/files/TestWU.INF"); }
    QString controlFile() const { return release() + "/TestWU.INF"; }

    ToolRun Tool(const QStringList& arguments) const {
        return RunTool(arguments, dir.path(), PersonEnvironment(home(), tmp()));
    }
    ToolRun Publish(const QStringList& options = {}) const {
        return Tool(QStringList{"publish", release(), server.url("/files")} + options);
    }
    ToolRun Apply() const { return Tool({"apply", controlUrl(), app()}); }

    // Signs the control file as publish --sign does, with the secret key in `key`.
    void Sign(const QString& key) const {
        const auto keys = selfupdate::signing::ReadSecretKeyFile(key.toStdString());
        ASSERT_TRUE(keys);
        WriteAll(controlFile() + ".sig",
                 QByteArray::fromStdString(selfupdate::signing::ToBase64(
                     selfupdate::signing::Sign(*keys, ReadAll(controlFile()).toStdString()))));
    }

    QTemporaryDir dir;
    HttpServer server;
};

QString LastLine(const ToolRun& run) {
    return run.out.value(run.out.size() - 1);
}

std::string Shown(const ToolRun& run) {
    return (run.out.join('\n') + '\n' + run.err).toStdString();
}

TEST_F(PublishedRelease, ArrivesWholeWithoutThePublishersOwnFiles) {
    // Left in the release folder by the publisher's own use of the program.
    WriteAll(release() + "/controlo.ini", "the publisher's settings");
    WriteAll(release() + "/CONTROLO.DAT", "the publisher's settings, open");
    WriteAll(release() + "/WUPDATE.LOG", "the publisher's log");
    WriteAll(release() + "/WUPD1a2b3c.tmp", "half a download");
    WriteAll(release() + "/tabela.dat_NEW", "a copy an update left");
    QDir().mkpath(release() + "/.anterior");
    WriteAll(release() + "/.anterior/tabela.dat", "what an update replaced");
    const ToolRun published = Publish();
    ASSERT_EQ(published.exitCode, 0) << Shown(published);
    const QString control = QString::fromUtf8(ReadAll(controlFile()));
    for (const char* name :
         {"controlo", "CONTROLO", "WUPDATE", "WUPD1a2b3c", "tabela.dat_NEW", ".anterior"}) {
        EXPECT_FALSE(control.contains(QString::fromUtf8(name))) << name;
        EXPECT_TRUE(published.out.filter(QStringLiteral("não publicado"))
                        .join(' ')
                        .contains(QString::fromUtf8(name)))
            << name;
    }

    const ToolRun run = Apply();
    EXPECT_EQ(run.exitCode, 0) << Shown(run);
    EXPECT_EQ(LastLine(run), "actualizado: sim");
    EXPECT_EQ(ReadAll(app() + "/tessalune"), ReadAll(kDemoV2));
    EXPECT_EQ(ReadAll(app() + "/tabela.dat"), "ba rows") << "the byte sum did not decide";
    EXPECT_EQ(ReadAll(app() + "/novo.dat"), "a table new in version 2");
    EXPECT_EQ(ReadAll(app() + "/controlo.ini"), "the person's own settings");
    EXPECT_FALSE(QFileInfo::exists(app() + "/CONTROLO.DAT"));
    EXPECT_FALSE(QFileInfo::exists(app() + "/WUPDATE.LOG"));

    // Up to date: nothing of the release is fetched again.
    const ToolRun again = Apply();
    EXPECT_EQ(again.exitCode, 1) << Shown(again);
    EXPECT_EQ(LastLine(again), "actualizado: não");
}

// A control file that names the settings (written by hand, or by a hostile server) still
// leaves them as they are; the rest of the release is installed.
TEST_F(PublishedRelease, TheEngineNeverReplacesTheSettings) {
    ASSERT_EQ(Publish().exitCode, 0);
    WriteAll(release() + "/controlo.ini", "settings from the server");
    WriteAll(release() + "/controlo.dat", "settings from the server");
    QString control = QString::fromUtf8(ReadAll(controlFile()));
    const QRegularExpression count(QStringLiteral("count=(\\d+)"));
    const int published = count.match(control).captured(1).toInt();
    ASSERT_GT(published, 0) << control.toStdString();
    control.replace(count, QStringLiteral("count=%1").arg(published + 2));
    int n = published;
    for (const char* name : {"controlo.ini", "controlo.dat"})
        control += QStringLiteral("\r\n[file%1]\r\nurl=%2\r\ntargetdir={APP}\\\r\n")
                       .arg(++n)
                       .arg(server.url(QStringLiteral("/files/") + QLatin1String(name)));
    WriteAll(controlFile(), control.toUtf8());

    const ToolRun run = Apply();
    EXPECT_EQ(run.exitCode, 0) << Shown(run);
    EXPECT_EQ(ReadAll(app() + "/controlo.ini"), "the person's own settings");
    EXPECT_FALSE(QFileInfo::exists(app() + "/controlo.dat"));
    EXPECT_EQ(ReadAll(app() + "/novo.dat"), "a table new in version 2");
    for (const QString& request : server.journal())
        EXPECT_FALSE(request.contains("controlo")) << request.toStdString();
}

// What the installation's own key file lets in. Each case publishes the release in its own way
// and applies it to a fresh account (no update state).
struct KeyCase {
    const char* name;
    std::function<void(PublishedRelease&, const QString& key)> prepare;
    const char* lastLine;
    const char* reported; // a line of the report, or nothing
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class InstalledKey : public PublishedRelease, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(InstalledKey, DecidesWhatIsInstalled) {
    const KeyCase& c = GetParam();
    const QString key = dir.path() + "/publisher.key";
    ASSERT_EQ(Tool({"keygen", key}).exitCode, 0);
    ASSERT_TRUE(QFile::copy(key + ".pub", app() + "/tessalune-update.pub"));
    c.prepare(*this, key);

    const ToolRun run = Apply();
    EXPECT_EQ(LastLine(run), QString::fromUtf8(c.lastLine)) << Shown(run);
    if (*c.reported) {
        EXPECT_FALSE(run.out.filter(QString::fromUtf8(c.reported)).isEmpty()) << Shown(run);
    }
    if (QString::fromUtf8(c.lastLine) != "actualizado: sim") {
        EXPECT_EQ(ReadAll(app() + "/tabela.dat"), "ab rows");
        EXPECT_FALSE(QFileInfo::exists(app() + "/novo.dat"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Releases, InstalledKey,
    ::testing::Values(
        KeyCase{"signed",
                [](PublishedRelease& r, const QString& key) {
                    ASSERT_EQ(r.Publish({"--sign", key}).exitCode, 0);
                },
                "actualizado: sim", ""},
        KeyCase{"signed_with_an_expiry_to_come",
                [](PublishedRelease& r, const QString& key) {
                    ASSERT_EQ(r.Publish({"--sign", key, "--expires", "30"}).exitCode, 0);
                    ASSERT_TRUE(ReadAll(r.controlFile()).contains("expires="));
                },
                "actualizado: sim", ""},
        KeyCase{"unsigned",
                [](PublishedRelease& r, const QString&) { ASSERT_EQ(r.Publish().exitCode, 0); },
                "actualizado: não", "[990] Release signature refused : signature missing"},
        KeyCase{"altered_after_signing",
                [](PublishedRelease& r, const QString& key) {
                    ASSERT_EQ(r.Publish({"--sign", key}).exitCode, 0);
                    WriteAll(r.controlFile(),
                             ReadAll(r.controlFile()) + "[action]\r\nrunbefore=/bin/true\r\n");
                },
                "actualizado: não",
                "[990] Release signature refused : signature not made by the publisher's key"},
        KeyCase{"signed_by_another_key",
                [](PublishedRelease& r, const QString& key) {
                    const QString other = key + ".outra";
                    ASSERT_EQ(r.Tool({"keygen", other}).exitCode, 0);
                    ASSERT_EQ(r.Publish({"--sign", other}).exitCode, 0);
                },
                "actualizado: não",
                "[990] Release signature refused : signature not made by the publisher's key"},
        KeyCase{"expired",
                [](PublishedRelease& r, const QString& key) {
                    // Signed by the publisher with an expiry that has passed since.
                    ASSERT_EQ(r.Publish({"--sign", key, "--expires", "1"}).exitCode, 0);
                    const QString control = QString::fromUtf8(ReadAll(r.controlFile()));
                    WriteAll(r.controlFile(), QString(control)
                                                  .replace(QRegularExpression("expires=[^\r\n]*"),
                                                           "expires=2020-01-01T00:00:00Z")
                                                  .toUtf8());
                    r.Sign(key);
                },
                "actualizado: não", "[990] Release signature refused : release expired"},
        // Version 1 signed and offered to version 2 by checksum (which differs): refused for its
        // version although the account has never seen a signed release.
        KeyCase{"older_on_a_fresh_account",
                [](PublishedRelease& r, const QString& key) {
                    QFile::remove(r.app() + "/tessalune");
                    ASSERT_TRUE(QFile::copy(kDemoV2, r.app() + "/tessalune"));
                    QFile::remove(r.release() + "/tessalune");
                    ASSERT_TRUE(QFile::copy(kDemoV1, r.release() + "/tessalune"));
                    ASSERT_EQ(r.Publish({"--sign", key, "--kind", "checksum"}).exitCode, 0);
                },
                "actualizado: não", "Release 1.0.0.1 older than installed 2.0.0.1"},
        KeyCase{"damaged_key_file",
                [](PublishedRelease& r, const QString& key) {
                    ASSERT_EQ(r.Publish({"--sign", key}).exitCode, 0);
                    WriteAll(r.app() + "/tessalune-update.pub", "not a key\n");
                },
                "actualizado: não",
                "[990] Release signature refused : installed public key unreadable"}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

} // namespace
