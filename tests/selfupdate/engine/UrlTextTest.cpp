// The address helpers, the basic-authentication text, the default-route test and the
// property-by-name setter, as tables.
#include "selfupdate/transport/UrlText.h"
#include "EngineHarness.h"
#include "selfupdate/engine/EngineProperties.h"
#include "selfupdate/transport/DefaultRoute.h"

#include <gtest/gtest.h>

using namespace selfupdate;

namespace {

TEST(UrlText, FileDomainAndProxyForms) {
    struct Case {
        const char* url;
        const char* file;
        const char* domain;
    };
    const Case cases[] = {
        {"http://host/upd/TestWU.INF?x=1", "TestWU.INF", "host"},
        {"https://host:8443/a/b/c.bin", "c.bin", "host:8443"},
        {"\\\\server\\share\\dir\\file.dat", "file.dat", ""},
        {"C:\\updates\\x.cab", "x.cab", "C:"},
        {"ftp://user@ftp.example/", "", "user@ftp.example"},
        {"plain.txt", "plain.txt", "plain.txt"},
        {"http://host/dir\\sub\\f.txt?q=a", "f.txt", "host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(FileNameOfUrl(c.url), QString(c.file));
        EXPECT_EQ(DomainOfUrl(c.url), QString(c.domain));
    }
}

TEST(UrlText, ProxyUserGoesOnlyIntoHttpAddresses) {
    struct Case {
        const char* url;
        const char* user;
        const char* password;
        const char* result;
    };
    const Case cases[] = {
        {"http://host/f", "u", "p", "http://u:p@host/f"},
        {"HTTP://host/f", "u", "", "http://u:@host/f"},
        {"https://host/f", "u", "p", "https://host/f"},
        {"http://host/f", "", "p", "http://host/f"},
        {"ftp://host/f", "u", "p", "ftp://host/f"},
        // A password that looks like the rest of an address stays user information.
        {"http://host/f", "u@x", "p@evil:99/other?",
         "http://u%40x:p%40evil%3A99%2Fother%3F@host/f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUpdateEngine::MakeProxyUrl(c.url, c.user, c.password), QString(c.result));
}

TEST(UrlText, BasicCredentialsUseTheLowByteOfEachCharacter) {
    EXPECT_EQ(BasicCredentials("user", "secret"), QByteArray("dXNlcjpzZWNyZXQ="));
    EXPECT_EQ(BasicCredentials("", ""), QByteArray("Og=="));
    EXPECT_EQ(BasicCredentials(QString::fromUtf8("joão"), "x"), QByteArray("am/jbzp4"));
    EXPECT_EQ(BasicCredentials(QString(QChar(0x0141)), ""), QByteArray("QTo=")); // 0x41 'A'
}

TEST(UrlText, FileNameHookMayRename) {
    TUpdateEngine engine;
    engine.OnFileNameFromURL = [](QObject*, const QString& url, QString& name) {
        if (url.contains("rename"))
            name = "other.bin";
    };
    EXPECT_EQ(engine.URLtoFile("http://h/rename/a.bin"), QString("other.bin"));
    EXPECT_EQ(engine.URLtoFile("http://h/keep/a.bin"), QString("a.bin"));
}

TEST(DefaultRouteTable, RecognisesDefaultRoutes) {
    const QString header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\n";
    const QString v6zero = QString(32, '0');
    struct Case {
        const char* name;
        QString v4;
        QString v6;
        bool expected;
    };
    const Case cases[] = {
        {"IPv4 default", header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\n", "",
         true},
        {"IPv4 link only", header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\n", "",
         false},
        {"IPv4 default down", header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\n", "",
         false},
        {"IPv6 default", header,
         v6zero + " 00 " + v6zero +
             " 00 fe800000000000000000000000000001 00000400 00000001 "
             "00000000 00000003 eth0\n",
         true},
        {"IPv6 unreachable default on lo", header,
         v6zero + " 00 " + v6zero + " 00 " + v6zero + " ffffffff 00000001 00000000 00200200 lo\n",
         false},
        {"nothing", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasDefaultRoute(c.v4, c.v6), c.expected);
    }
}

TEST(EngineProperties, SetByNameWithTypedValues) {
    TUpdateEngine engine;
    struct Case {
        const char* name;
        const char* value;
        bool ok;
    };
    const Case cases[] = {
        {"UpdateType", "ftpUpdate", true},  {"Host", "127.0.0.1", true},
        {"VersionCheck", "vcAlways", true}, {"Port", "2121", true},
        {"FTPPassive", "true", true},       {"Logging", "false", true},
        {"DateSeparator", "-", true},       {"LastURLEntry.RegRoot", "lurLOCALMACHINE", true},
        {"updatetype", "httpUpdate", true}, {"UpdateType", "gopherUpdate", false},
        {"Port", "twenty", false},          {"FTPPassive", "yes", false},
        {"DateSeparator", "--", false},     {"NoSuchProperty", "1", false},
        {"UpdateType", "ftpUpdate", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        EXPECT_EQ(SetEngineProperty(engine, c.name, c.value).isEmpty(), c.ok);
    }
    EXPECT_EQ(engine.UpdateType, ftpUpdate);
    EXPECT_EQ(engine.Host, QString("127.0.0.1"));
    EXPECT_EQ(engine.VersionCheck, vcAlways);
    EXPECT_EQ(engine.Port, 2121);
    EXPECT_TRUE(engine.FTPPassive);
    EXPECT_EQ(engine.DateSeparator, QChar('-'));
    EXPECT_EQ(engine.LastURLEntry.RegRoot, lurLOCALMACHINE);
    EXPECT_EQ(SetEngineProperty(engine, "NoSuchProperty", "1"),
              QString("propriedade desconhecida: NoSuchProperty"));
}

TEST(EngineDefaults, PublishedPropertiesStartAsDescribed) {
    const TUpdateEngine e;
    EXPECT_EQ(e.UpdateType, httpUpdate);
    EXPECT_EQ(e.Port, 21);
    EXPECT_EQ(e.Authenticate, waNever);
    EXPECT_EQ(e.Agent, QString("Tessalune"));
    EXPECT_EQ(e.CertCheck, ccEnable);
    EXPECT_EQ(e.UpdateConnect, wucNoConnect);
    EXPECT_TRUE(e.UseWinTempDir);
    EXPECT_EQ(e.TempDirectory, QString("."));
    EXPECT_EQ(e.UpdateUpdate, wuuPromptOnce);
    EXPECT_EQ(e.VersionCheck, vcUpdateOnly);
    EXPECT_EQ(e.Signature, QString("Tessalune"));
    EXPECT_EQ(e.DateFormat, QString("dd/mm/yyyy"));
    EXPECT_EQ(e.TimeFormat, QString("hh:nn"));
    EXPECT_EQ(e.LogFileName(), QString("WUPDATE.LOG"));
    EXPECT_EQ(TUpdateEngine::Version(), QString("2.6.5.1"));
    EXPECT_EQ(e.CodePage, 65001);
    EXPECT_EQ(e.SocketBuffLen, 65536);
    EXPECT_TRUE(e.AutoRestart);
    EXPECT_EQ(e.LastURLEntry.RegRoot, lurLOCALUSER);
}

TEST(WinTempDirRule, EndsInASeparator) {
    TUpdateEngine e;
    e.UseWinTempDir = false;
    e.TempDirectory = "/some/dir";
    EXPECT_EQ(e.WinTempDir(), QString("/some/dir/"));
    e.TempDirectory = "/some/dir/";
    EXPECT_EQ(e.WinTempDir(), QString("/some/dir/"));
    e.TempDirectory = "";
    EXPECT_EQ(e.WinTempDir(), QString(""));
    e.UseWinTempDir = true;
    EXPECT_TRUE(e.WinTempDir().endsWith('/'));
}

} // namespace
