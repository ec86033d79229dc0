// The version check against control files served over loopback HTTP (and read from a local
// path): every kind of check, its log lines, its results on the engine, and hostile files.
// This test executable carries the version record 1.2.3.4.
#include "EngineHarness.h"
#include "LogMatch.h"
#include "TestServers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

using namespace enginetest;
using namespace selfupdate;

namespace {

const QStringList kStop = {
    "[949] Closed Internet connection (Status:3) (Error:0)",
    "[949] Closed Internet connection (Status:3) (Error:0)",
};

QStringList Found(const QString& url) {
    return {"[918] Checking for Internet connection (Status:3) (Error:0)",
            "[921] Found open Internet connection (Status:3) (Error:0)",
            "[915] Download : " + url + " (Status:3) (Error:0)",
            "[926] Update control file found (Status:3) (Error:0)"};
}

void SetModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

class VersionCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new HttpServer();
        ASSERT_TRUE(server->start());
        server->putFile("whatsnew.txt", "first line\r\nsecond line\r\n");
        server->putFile("eula.txt", "licence text\n");
        server->putFile("eula1252.txt", "licen\xe7"
                                        "a\r\n");
        server->putFile("rich.rtf", "{\\rtf1 rich}");
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    // Serves the control file under a name of its own, returns its address.
    static QString Publish(const QString& name, const QByteArray& text) {
        server->putFile(name, text);
        return server->url("/files/" + name);
    }

    static HttpServer* server;
};

HttpServer* VersionCheck::server = nullptr;

struct CheckCase {
    const char* name;
    const char* control; // {exe}: this executable; {work}: the harness's folder
    std::function<void(EngineHarness&)> setup;
    bool answer;
    QStringList lines; // after "control file found", before the connection closes
};

TEST_F(VersionCheck, EveryKindOfCheckReportsItsLines) {
    const auto none = [](EngineHarness&) {};
    const auto always = [](EngineHarness& h) { h.engine.VersionCheck = vcAlways; };
    const auto crc = [](EngineHarness& h) { h.engine.UseCRC32 = true; };
    const auto oldLocal = [](EngineHarness& h) {
        WriteAll(h.workDir() + "/local.dat", "abc");
        SetModified(h.workDir() + "/local.dat", QDateTime(QDate(2024, 4, 20), QTime(9, 0)));
    };
    const auto sameDateLocal = [](EngineHarness& h) {
        WriteAll(h.workDir() + "/local.dat", "abc");
        SetModified(h.workDir() + "/local.dat", QDateTime(QDate(2024, 4, 21), QTime(14, 30)));
    };
    const auto validateYes = [](EngineHarness& h) {
        h.engine.OnCustomValidate = [](QObject*, const QString& msg, const QString& param,
                                       bool& allow) {
            EXPECT_EQ(msg, QString("check please"));
            EXPECT_EQ(param, QString("p1"));
            EXPECT_FALSE(allow);
            allow = true;
        };
    };
    const auto validateNo = [](EngineHarness& h) {
        h.engine.OnCustomValidate = [](QObject*, const QString&, const QString&, bool& allow) {
            EXPECT_TRUE(allow);
            allow = false;
        };
    };
    const auto signature = [](EngineHarness& h) { h.engine.SignatureCheck = true; };

    const std::vector<CheckCase> cases = {
        {"newer version",
         "[update]\nnewversion=1.2.3.5\nlocalversion={exe}\n",
         none,
         true,
         {"[933] Version based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[944] Version check : Version compare of {exe}:1.2.3.4 with 1.2.3.5:1.2.3.5 "
          "(Status:3) (Error:0)",
          "[929] New version found : 1.2.3.5 (Status:5) (Error:0)"}},
        {"equal version",
         "[update]\nnewversion=1.2.3.4\nlocalversion={exe}\n",
         none,
         false,
         {"[933] Version based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[944] Version check : Version compare of {exe}:1.2.3.4 with 1.2.3.4:1.2.3.4 "
          "(Status:3) (Error:0)",
          "[930] No new version found (Status:4) (Error:0)"}},
        {"lower version",
         "[update]\nnewversion=1.2.3.3\nlocalversion={exe}\n",
         none,
         false,
         {"[933] Version based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[944] Version check : Version compare of {exe}:1.2.3.4 with 1.2.3.3:1.2.3.3 "
          "(Status:3) (Error:0)",
          "[930] No new version found (Status:4) (Error:0)"}},
        {"comma version is rewritten",
         "[update]\nnewversion=2,6,5,1\nlocalversion={exe}\n",
         none,
         true,
         {"[933] Version based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[944] Version check : Version compare of {exe}:1.2.3.4 with 2,6,5,1:2.6.5.1 "
          "(Status:3) (Error:0)",
          "[929] New version found : 2.6.5.1 (Status:5) (Error:0)"}},
        {"unreadable new version",
         "[update]\nnewversion=1.2.3.4.5\nlocalversion={exe}\n",
         none,
         false,
         {"[933] Version based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[944] Version check : Version compare of {exe}:1.2.3.4 with "
          "1.2.3.4.5:1.2.65535.65535 (Status:3) (Error:0)",
          "[930] No new version found (Status:4) (Error:0)"}},
        {"local file without version, vcUpdateOnly",
         "[update]\nnewversion=2.0\nlocalversion={work}/plain.txt\n",
         none,
         false,
         {"[933] Version based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[944] Version check : Version compare of {work}/plain.txt:65535.65535.65535.65535 "
          "with 2.0:2.0.0.0 (Status:3) (Error:0)",
          "[930] No new version found (Status:4) (Error:0)"}},
        {"local file without version, vcAlways",
         "[update]\nnewversion=2.0\nlocalversion={work}/plain.txt\n",
         always,
         true,
         {"[933] Version based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[944] Version check : Version compare of {work}/plain.txt:65535.65535.65535.65535 "
          "with 2.0:2.0.0.0 (Status:3) (Error:0)",
          "[929] New version found : 2.0.0.0 (Status:5) (Error:0)"}},
        {"missing local file, vcUpdateOnly",
         "[update]\nnewversion=2.0\nlocalversion={work}/missing.exe\n",
         none,
         false,
         {"[933] Version based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[930] No new version found (Status:4) (Error:0)"}},
        {"missing local file, vcAlways",
         "[update]\nnewversion=2.0\nlocalversion={work}/missing.exe\n",
         always,
         true,
         {"[933] Version based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[929] New version found : 2.0 (Status:5) (Error:0)"}},
        {"size differs",
         "[update]\nnewsize=10\nlocalversion={work}/plain.txt\n",
         none,
         true,
         {"[932] File size based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[929] New version found :  (Status:5) (Error:0)"}},
        {"size equal",
         "[update]\nnewsize=5\nlocalversion={work}/plain.txt\n",
         none,
         false,
         {"[932] File size based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[930] No new version found (Status:4) (Error:0)"}},
        {"byte-sum checksum equal",
         "[update]\nnewchecksum=293\nlocalversion={work}/abc.txt\n",
         none,
         false,
         {"[931] Checksum based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[944] Version check : Checksum compare of {work}/abc.txt:293:293 (Status:3) (Error:0)",
          "[930] No new version found (Status:4) (Error:0)"}},
        {"byte-sum checksum differs",
         "[update]\nnewchecksum=$126\nlocalversion={work}/abc.txt\n",
         none,
         true,
         {"[931] Checksum based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[944] Version check : Checksum compare of {work}/abc.txt:293:294 (Status:3) (Error:0)",
          "[929] New version found :  (Status:5) (Error:0)"}},
        {"CRC checksum equal in hexadecimal",
         "[update]\nnewchecksum=0x6C8D9D41\nlocalversion={work}/abc.txt\n",
         crc,
         false,
         {"[931] Checksum based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[944] Version check : Checksum compare of {work}/abc.txt:1821220161:1821220161 "
          "(Status:3) (Error:0)",
          "[930] No new version found (Status:4) (Error:0)"}},
        {"date newer than the local file",
         "[update]\ndate=21/04/2024\ntime=14:30\nlocalversion={work}/local.dat\n",
         oldLocal,
         true,
         {"[928] Date based update found (Status:3) (Error:0)",
          "[929] New version found : 21 Apr 2024 (Status:5) (Error:0)"}},
        {"date equal to the local file",
         "[update]\ndate=21/04/2024\ntime=14:30\nlocalversion={work}/local.dat\n",
         sameDateLocal,
         false,
         {"[928] Date based update found (Status:3) (Error:0)",
          "[930] No new version found (Status:4) (Error:0)"}},
        {"date without a local file compares with 1980",
         "[update]\ndate=01/01/1980\ntime=00:01\nlocalversion={work}/missing.dat\n",
         none,
         true,
         {"[928] Date based update found (Status:3) (Error:0)",
          "[929] New version found : 1 Jan 1980 (Status:5) (Error:0)"}},
        {"unconditional with a file to take",
         "[update]\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=http://h/a.bin\n",
         none,
         true,
         {"[943] Found file update instruction (Status:3) (Error:0)",
          "[971] Processing file : http://h/a.bin[,nv=,nd=,ns=0,nc=-1] (Status:0) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)"}},
        {"unconditional without files", "[update]\nunconditional=yes\n", none, false, {}},
        {"a host's validation overturns no",
         "[update]\n[custom]\nvalidatemsg=check please\n"
         "validateparam=p1\n",
         validateYes,
         true,
         {}},
        {"a host's validation overturns a newer version",
         "[update]\nnewversion=1.2.3.5\nlocalversion={exe}\n",
         validateNo,
         false,
         {"[933] Version based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[944] Version check : Version compare of {exe}:1.2.3.4 with 1.2.3.5:1.2.3.5 "
          "(Status:3) (Error:0)",
          "[929] New version found : 1.2.3.5 (Status:5) (Error:0)"}},
        {"wrong signature",
         "[update]\nsignature=tessalune\nnewversion=9\nlocalversion={exe}\n",
         signature,
         false,
         {"[927] Invalid signature in update control file (Status:11) (Error:4)"}},
        {"right signature",
         "[update]\nsignature=Tessalune\nnewversion=9\nlocalversion={exe}\n",
         signature,
         true,
         {"[933] Version based update found (Status:3) (Error:0)",
          "[979] Check versions (Status:3) (Error:0)",
          "[944] Version check : Version compare of {exe}:1.2.3.4 with 9:9.0.0.0 (Status:3) "
          "(Error:0)",
          "[929] New version found : 9.0.0.0 (Status:5) (Error:0)"}},
        {"no update section", "; nothing here\n", none, false, {}},
    };
    const QString exe = QCoreApplication::applicationFilePath();
    int n = 0;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        WriteAll(h.workDir() + "/plain.txt", "12345");
        WriteAll(h.workDir() + "/abc.txt", "abc");
        c.setup(h);
        const QMap<QString, QString> values{{"exe", exe}, {"work", h.workDir()}};
        const QString control = Substitute({QString(c.control)}, values).first();
        h.engine.URL = Publish(QString("check%1.inf").arg(++n), control.toUtf8());
        EXPECT_EQ(h.engine.NewVersionAvailable(false), c.answer);
        const QStringList expected = Found(h.engine.URL) + Substitute(c.lines, values) + kStop;
        EXPECT_EQ(CompareLines(expected, h.logLines()), QString());
        EXPECT_EQ(h.engine.ControlFileName(), QString()); // the downloaded copy is gone
        EXPECT_EQ(QDir(h.tempDir()).entryList(QDir::Files), QStringList());
        EXPECT_FALSE(h.engine.InProgress());
    }
}

TEST_F(VersionCheck, ResultsAreKeptOnTheEngine) {
    EngineHarness h;
    h.engine.URL = Publish("results.inf", "[update]\ndescr=line one\\nline two\n"
                                          "newversion=1.2.3.9\nlocalversion=" +
                                              QCoreApplication::applicationFilePath().toUtf8() +
                                              "\n[application]\nappupdate=1\nappname={TMP}\\app\n"
                                              "silentrestart=1\nappcomps=app.exe\n");
    ASSERT_EQ(h.engine.StartConnection(), 0);
    ASSERT_EQ(h.engine.GetControlFile(), 0);
    EXPECT_TRUE(QFileInfo::exists(h.engine.ControlFileName()));
    EXPECT_EQ(h.engine.DoVersionCheck(), ukVersionBased);
    EXPECT_EQ(h.engine.UpdateDescription(), QString("line one\rline two"));
    EXPECT_EQ(h.engine.NewVersionInfo(), QString("1.2.3.9"));
    EXPECT_EQ(h.engine.CurVersionInfo(), QString("1.2.3.4"));
    EXPECT_TRUE(h.engine.AppClose());
    EXPECT_EQ(h.engine.AppName(), h.tempDir() + "./app");
    EXPECT_EQ(h.engine.AppParam(), QString(" "));
    EXPECT_EQ(h.engine.AppComps(), QString("app.exe"));
    EXPECT_TRUE(h.engine.AppSilentRestart());
    const QString copy = h.engine.ControlFileName();
    h.engine.StopConnection();
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(VersionCheck, MissingControlFileIsReported) {
    EngineHarness h;
    h.engine.URL = server->url("/status/404");
    EXPECT_FALSE(h.engine.NewVersionAvailable(false));
    const QStringList expected = {"[918] Checking for Internet connection (Status:3) (Error:0)",
                                  "[921] Found open Internet connection (Status:3) (Error:0)",
                                  "[915] Download : " + h.engine.URL + " (Status:3) (Error:0)",
                                  "[916] Http status : 404 (Status:6) (Error:404)",
                                  "[925] Update control file not found (Status:2) (Error:0)"};
    EXPECT_EQ(CompareLines(expected + kStop, h.logLines()), QString());
}

TEST_F(VersionCheck, WhatsNewIsOfferedToTheHostAfterAPositiveCheck) {
    EngineHarness h;
    const QString whatsNew = server->url("/files/whatsnew.txt");
    h.engine.URL = Publish("wn.inf", "[update]\nunconditional=1\n[files]\ncount=1\n"
                                     "[whatsnew]\nfile=" +
                                         whatsNew.toUtf8() + "\n");
    QStringList offered;
    h.engine.OnDownloadedWhatsNew = [&](QObject*, QStringList& text, int& res) {
        offered = text;
        EXPECT_EQ(res, 1);
    };
    EXPECT_TRUE(h.engine.NewVersionAvailable(false));
    EXPECT_EQ(offered, (QStringList{"first line", "second line"}));
    const QStringList lines = h.logLines();
    EXPECT_TRUE(lines.contains("[937] Found whatsnew instruction (Status:12) (Error:0)"));
    EXPECT_TRUE(lines.contains("[915] Download : " + whatsNew + " (Status:3) (Error:0)"));
    EXPECT_EQ(QDir(h.tempDir()).entryList(QDir::Files), QStringList());
}

TEST_F(VersionCheck, TextsNamedByTheControlFile) {
    EngineHarness h;
    h.engine.LanguageID = "PT";
    h.engine.URL =
        Publish("texts.inf", "[update]\nunconditional=1\n[whatsnewPT]\nfile=" +
                                 server->url("/files/whatsnew.txt").toUtf8() + "\n[eulaPT]\nfile=" +
                                 server->url("/files/eula.txt").toUtf8() + "\n");
    QString announced;
    h.engine.OnBeforeFileDownload = [&](QObject*, int index, const QString& description,
                                        QString& url) {
        EXPECT_EQ(index, 0);
        announced = description;
        EXPECT_EQ(url, description);
    };
    ASSERT_EQ(h.engine.StartConnection(), 0);
    ASSERT_EQ(h.engine.GetControlFile(), 0);
    EXPECT_EQ(h.engine.GetWhatsNew(), (QStringList{"first line", "second line"}));
    EXPECT_EQ(announced, server->url("/files/whatsnew.txt"));
    EXPECT_EQ(h.engine.GetEULAStream(), QByteArray("licence text\n"));
    EXPECT_EQ(h.engine.GetEULA(), QStringList{"licence text"});
    EngineHarness latin;
    latin.engine.URL =
        Publish("latin.inf", "[eula]\nfile=" + server->url("/files/eula1252.txt").toUtf8() + "\n");
    ASSERT_EQ(latin.engine.StartConnection(), 0);
    ASSERT_EQ(latin.engine.GetControlFile(), 0);
    EXPECT_EQ(latin.engine.GetEULA(), QStringList{QString::fromUtf8("licença")});
    latin.engine.StopConnection();
    EXPECT_TRUE(
        h.logLines().contains("[939] Found license agreement instruction (Status:13) (Error:0)"));
    h.engine.StopConnection();
    EXPECT_EQ(QDir(h.tempDir()).entryList(QDir::Files), QStringList());

    EngineHarness without;
    without.engine.URL = Publish("notexts.inf", "[update]\nunconditional=1\n");
    ASSERT_EQ(without.engine.StartConnection(), 0);
    ASSERT_EQ(without.engine.GetControlFile(), 0);
    EXPECT_EQ(without.engine.GetWhatsNew(), std::nullopt);
    EXPECT_EQ(without.engine.GetEULAStream(), std::nullopt);
    without.engine.StopConnection();
}

TEST_F(VersionCheck, NewWhatsNewReturnsPlainTextOnly) {
    struct Case {
        const char* file;
        std::optional<QStringList> result;
    };
    const Case cases[] = {
        {"whatsnew.txt", QStringList{"first line", "second line"}},
        {"rich.rtf", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EngineHarness h;
        h.engine.URL = Publish(QString("nwn-%1.inf").arg(c.file),
                               "[update]\nunconditional=1\n[files]\ncount=1\n[whatsnew]\nfile=" +
                                   server->url(QString("/files/") + c.file).toUtf8() + "\n");
        EXPECT_EQ(h.engine.NewWhatsNew(false), c.result);
        EXPECT_EQ(QDir(h.tempDir()).entryList(QDir::Files), QStringList());
    }
}

TEST_F(VersionCheck, HostileControlFilesAnswerNoUpdate) {
    QRandomGenerator random(20261212);
    QByteArray binary(4 * 1024 * 1024, Qt::Uninitialized);
    for (char& b : binary)
        b = static_cast<char>(random.bounded(256));
    QByteArray lines;
    while (lines.size() < 5 * 1024 * 1024)
        lines += "[update]\nnewversion=" + QByteArray::number(random.generate()) +
                 ".x\nlocalversion={" + QByteArray(200, '{') + "\n[files]\ncount=2147483647\n";
    const QByteArray longLine = "[update]\nnewversion=" + QByteArray(3 * 1024 * 1024, '9') + "\n";
    for (const QByteArray& control : {binary, lines, longLine}) {
        EngineHarness h;
        h.engine.URL = Publish("hostile.inf", control);
        EXPECT_FALSE(h.engine.NewVersionAvailable(false));
        EXPECT_EQ(QDir(h.tempDir()).entryList(QDir::Files), QStringList());
    }
}

TEST_F(VersionCheck, InitPathResolvesLocalFilesAgainstTheProgramFolder) {
    const QString here = QDir::currentPath();
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    struct Case {
        bool initPath;
        bool answer;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.initPath);
        EngineHarness h;
        QDir::setCurrent(h.workDir());
        h.engine.URL = Publish(
            "relative.inf", "[update]\nnewversion=1.2.3.5\nlocalversion=" + name.toUtf8() + "\n");
        EXPECT_EQ(h.engine.NewVersionAvailable(c.initPath), c.answer);
        EXPECT_EQ(QDir::currentPath(),
                  c.initPath ? QCoreApplication::applicationDirPath() : h.workDir());
        QDir::setCurrent(here);
    }
}

TEST(LocalControlFile, FileUpdateReadsFromAPath) {
    EngineHarness h;
    h.engine.UpdateType = fileUpdate;
    const QString control = h.workDir() + "/server/TestWU.INF";
    WriteAll(control, "\xEF\xBB\xBF[UPDATE]\r\nNewVersion=1.2.3.5\r\nLocalVersion=" +
                          QCoreApplication::applicationFilePath().toUtf8() + "\r\n");
    h.engine.URL = control;
    EXPECT_TRUE(h.engine.NewVersionAvailable(false));
    EXPECT_EQ(h.logLines().first(), "[915] Download : " + control + " (Status:3) (Error:0)");
    EXPECT_EQ(h.logLines().last(), "[929] New version found : 1.2.3.5 (Status:5) (Error:0)");
    EXPECT_TRUE(QFileInfo::exists(control)); // the publisher's file stays
    EXPECT_EQ(QDir(h.tempDir()).entryList(QDir::Files), QStringList());
}

} // namespace
