// The file list of an update against loopback HTTP: filtering (dates, the host's list and
// mandatory files), the download with its prompting modes and the host's address hook, failures
// that put the other files back, and the placing of each file (target folders, application
// components, archives that are not archives).
#include "EngineHarness.h"
#include "LogMatch.h"
#include "ScriptedPerson.h"
#include "TestServers.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace enginetest;
using namespace selfupdate;

namespace {

// One [fileN] section; {srv} is the server's /files address, {work} the harness folder.
struct Entry {
    // The key lines of one file section, each ending in \r\n. ControlText adds one more \r\n after
    // the block, and File() appends its extra keys last.
    QString keys;
};

// One HTTP server is shared by the whole suite. Each test gets a fresh EngineHarness h and
// ScriptedPerson person, so a test's downloads, logs and temporary files never meet another's.
class FileUpdates : public ::testing::Test {
protected:
    // Each published body is "contents of " plus the file's name, so a test can tell by a file's
    // contents which address was actually fetched. The address-hook test relies on this to see
    // other.dat under the name a.dat.
    static void SetUpTestSuite() {
        server = new HttpServer();
        ASSERT_TRUE(server->start());
        for (const char* name : {"a.dat", "b.dat", "c.dat", "app.exe", "myapp.exe", "app.exe_NEW",
                                 "notes.txt", "other.dat"})
            server->putFile(name, QByteArray("contents of ") + name);
        // A body that is plainly no cabinet, so extracting it must fail in the compressed-file
        // case.
        server->putFile("bad.cab", "this is no cabinet");
    }
    // Runs once after the last test; the pointer is reset so nothing dangles between suites.
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        // The engine's temporary folder is the system's, here the harness's own.
        qputenv("TMPDIR", h.tempDir().toUtf8());
        h.engine.UseWinTempDir = true;
        // Questions the engine asks go to the fixture's scripted person instead of a real one.
        h.engine.SetPersonInterface(&person);
    }
    // TMPDIR is removed so no later test or harness inherits this harness's folder.
    void TearDown() override { qunsetenv("TMPDIR"); }

    // A control file with these file sections (and application section); {srv} is the
    // server's /files address, {work} the folder given.
    static QString ControlText(const QList<Entry>& entries, const QString& application,
                               const QString& work) {
        QString text = "[update]\r\nunconditional=1\r\n";
        if (!application.isEmpty())
            text += "[application]\r\n" + application + "\r\n";
        // The count key matches the number of sections that follow, and sections are numbered from
        // 1, so entries[0] becomes [file1].
        text += QString("[files]\r\ncount=%1\r\n").arg(entries.size());
        for (int i = 0; i < entries.size(); ++i)
            text += QString("[file%1]\r\n").arg(i + 1) + entries[i].keys + "\r\n";
        // Placeholders are replaced after the whole text is built, so they also work inside the
        // application section. For example, File("a.dat") yields url={srv}/a.dat, which becomes
        // the server's /files address followed by /a.dat.
        return text.replace("{srv}", server->url("/files")).replace("{work}", work);
    }

    // Serves the control file and opens the connection of run's engine and reads it.
    static void Open(EngineHarness& run, const QList<Entry>& entries,
                     const QString& application = {}) {
        // The suite shares one server, so a counter gives every control file its own name
        // (control1.inf, control2.inf, ...). No test then fetches a name served for another.
        const QString name = QString("control%1.inf").arg(++published);
        server->putFile(name, ControlText(entries, application, run.workDir()).toUtf8());
        run.engine.URL = server->url("/files/" + name);
        // ASSERT_* in a void helper only returns from the helper. The caller goes on, but the test
        // is already marked failed. The connection must be started before the control file is
        // read.
        ASSERT_EQ(run.engine.StartConnection(), 0);
        ASSERT_EQ(run.engine.GetControlFile(), 0);
    }
    // The same helper, for the fixture's own harness.
    void Open(const QList<Entry>& entries, const QString& application = {}) {
        Open(h, entries, application);
    }

    // The list filtered and downloaded; -2 when nothing was left to download.
    int Download() {
        int result = -2;
        if (h.engine.GetFileDetails() > 0 && h.engine.ProcessFileDetails() == 0)
            result = h.engine.GetFileUpdates();
        h.engine.StopConnection();
        return result;
    }

    // Names of plain files only, sorted by name, so they compare directly with literal lists.
    QStringList Target() const { return QDir(h.targetDir()).entryList(QDir::Files, QDir::Name); }
    // The update's own folder, where components wait for the updater.
    QStringList Temp() const {
        return QDir(h.engine.UpdateFolder()).entryList(QDir::Files, QDir::Name);
    }
    // Log lines carrying one report number; for example, Lines(946) gives the "[946] Cannot
    // download update file" reports.
    QStringList Lines(int id) const { return h.logLines().filter(QString("[%1]").arg(id)); }

    static HttpServer* server;
    static int published;
    EngineHarness h;
    ScriptedPerson person;
};

HttpServer* FileUpdates::server = nullptr;
int FileUpdates::published = 0;

// Every File() entry places its file straight in the harness's target folder; the trailing slash
// is part of the folder.
const QString kTarget = "targetdir={work}/target/\r\n";

// descr is the file's own name, which is what OnBeforeFileDownload and
// FileList().Items(i).Description report in these tests.
Entry File(const QString& name, const QString& more = {}) {
    return {"url={srv}/" + name + "\r\n" + kTarget + "descr=" + name + "\r\n" + more};
}

// b.local holds 5 bytes and b.dat announces newsize=5, so b.dat is dropped before downloading. The
// hook then sees a.dat as 1 and c.dat as 2, numbered over the filtered list and not 1 and 3.
// ActiveItem ends at 1 with two items left.
TEST_F(FileUpdates, AnUpToDateFileLeavesTheListAndTheHostCountsTheRestFromOne) {
    WriteAll(h.workDir() + "/b.local", "12345");
    Open({File("a.dat"), File("b.dat", "localversion={work}/b.local\r\nnewsize=5\r\n"),
          File("c.dat")});
    QList<QPair<int, QString>> seen;
    // The hook gets the index, the description and the address by reference; here it only records
    // the first two.
    h.engine.OnBeforeFileDownload = [&](QObject*, int index, const QString& descr, QString&) {
        seen.append({index, descr});
    };
    // Silent mode, so no question stops the download.
    h.engine.UpdateUpdate = wuuSilent;
    EXPECT_EQ(Download(), 0);
    EXPECT_EQ(seen, (QList<QPair<int, QString>>{{1, "a.dat"}, {2, "c.dat"}}));
    EXPECT_EQ(Target(), QStringList({"a.dat", "c.dat"}));
    EXPECT_EQ(h.engine.FileList().ActiveItem, 1);
    EXPECT_EQ(ReadAll(h.targetDir() + "c.dat"), "contents of c.dat");
}

// Each case uses a fresh harness. Its local file's modification time is set relative to the
// published 21/04/2024 14:30, and the test checks whether the entry survives filtering.
TEST_F(FileUpdates, DateBasedFilesLeaveTheListWhenTheLocalCopyIsAsNew) {
    const QDateTime released = QDateTime(QDate(2024, 4, 21), QTime(14, 30));
    struct Case {
        const char* name;
        qint64 localAgeSeconds; // before the published date; -1: no local file
        QString date;
        // true: ProcessFileDetails returns 0 and one entry remains; false: it returns -1 and the
        // list is empty.
        bool stays;
    };
    // Traced: age 0 means the same time, which is as new, so the entry leaves. Age 1 means
    // 14:29:59, older, so it stays. Age -3600 means 15:30, newer, so it leaves. No local file
    // means it stays. A date written with dots leaves the list even though the local copy is one
    // second older.
    const Case cases[] = {
        {"exactly as old", 0, "21/04/2024", false},  {"one second older", 1, "21/04/2024", true},
        {"newer", -3600, "21/04/2024", false},       {"missing", -1, "21/04/2024", true},
        {"unreadable date", 1, "21.04.2024", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness local;
        const QString file = local.workDir() + "/local.dat";
        // A local file is written for every age except the -1 marker; -3600 also passes through
        // the second test.
        if (c.localAgeSeconds >= 0 || c.localAgeSeconds < -1) {
            WriteAll(file, "old");
            // setFileTime needs an open file, hence the ReadWrite open before changing the time.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // Negating the age moves the time back for positive ages and forward for negative
            // ones: 1 gives 14:29:59, and -3600 gives 15:30.
            ASSERT_TRUE(f.setFileTime(released.addSecs(-c.localAgeSeconds),
                                      QFileDevice::FileModificationTime));
        }
        // Only filtering runs here, so the address is never fetched. The date and time keys are
        // what the case varies against the local file's time.
        const QString text = "[files]\r\ncount=1\r\n[file1]\r\nurl=http://127.0.0.1/x.dat\r\n"
                             "localversion=" +
                             file + "\r\ndate=" + c.date + "\r\ntime=14:30\r\n";
        WriteAll(local.workDir() + "/control.inf", text.toUtf8());
        // With fileUpdate, URL is a local path, so the control file is read from disk with no
        // connection started.
        local.engine.UpdateType = fileUpdate;
        local.engine.URL = local.workDir() + "/control.inf";
        ASSERT_EQ(local.engine.GetControlFile(), 0);
        // 1 is the number of entries read, before any filtering.
        ASSERT_EQ(local.engine.GetFileDetails(), 1);
        EXPECT_EQ(local.engine.ProcessFileDetails(), c.stays ? 0 : -1);
        EXPECT_EQ(local.engine.FileList().Count(), c.stays ? 1 : 0);
        local.engine.StopConnection();
    }
}

TEST_F(FileUpdates, TheHostCannotDropAMandatoryFileAndLaterEntriesKeepTheirFiles) {
    Open({File("a.dat", "mandatory=1\r\n"), File("b.dat"), File("c.dat"), File("other.dat")});
    // The host gets one description per entry, in order. A cleared string drops its entry unless
    // that entry is mandatory, and entries past the end of a shortened list stay.
    h.engine.OnGetFileList = [](QObject*, QStringList& list) {
        list[0].clear();   // mandatory: stays
        list[1].clear();   // dropped
        list.removeLast(); // beyond the list: stays
    };
    h.engine.UpdateUpdate = wuuSilent;
    // Four entries are read, and filtering must still report something left to download.
    ASSERT_EQ(h.engine.GetFileDetails(), 4);
    ASSERT_EQ(h.engine.ProcessFileDetails(), 0);
    QStringList kept;
    for (int i = 0; i < h.engine.FileList().Count(); ++i)
        kept.append(h.engine.FileList().Items(i).Description);
    // The kept entries keep their original order.
    EXPECT_EQ(kept, QStringList({"a.dat", "c.dat", "other.dat"}));
    EXPECT_EQ(h.engine.GetFileUpdates(), 0);
    h.engine.StopConnection();
    // Exactly the three kept files reach the target folder.
    EXPECT_EQ(Target(), QStringList({"a.dat", "c.dat", "other.dat"}));
}

TEST_F(FileUpdates, ThePromptingModesAskAsDescribed) {
    struct Case {
        const char* name;
        TUpdateUpdate mode;
        QList<bool> answers;
        bool withPerson;
        QStringList questions;
        QStringList downloaded;
    };
    // PromptOnce asks the first question once for the whole list; PromptAll asks the second once
    // per file, with the name appended.
    const QString once = "Download update files ?";
    const QString each = "Download update file : ";
    // Traced: PromptAll answered no, yes, no downloads only b.dat. PromptOnce answered no
    // downloads nothing, yet GetFileUpdates still returns 0. With no person set, PromptOnce asks
    // nothing, downloads nothing and still returns 0.
    const Case cases[] = {
        {"all: no, yes, no",
         wuuPromptAll,
         {false, true, false},
         true,
         {each + "a.dat", each + "b.dat", each + "c.dat"},
         {"b.dat"}},
        {"once: no", wuuPromptOnce, {false}, true, {once}, {}},
        {"once: yes asks once", wuuPromptOnce, {true}, true, {once}, {"a.dat", "b.dat", "c.dat"}},
        {"silent", wuuSilent, {}, true, {}, {"a.dat", "b.dat", "c.dat"}},
        {"once, nobody to ask", wuuPromptOnce, {}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own harness and person. TMPDIR is pointed at this run's folder,
        // replacing the fixture's setting for the rest of the test.
        EngineHarness run;
        ScriptedPerson asked(c.answers);
        qputenv("TMPDIR", run.tempDir().toUtf8());
        run.engine.UseWinTempDir = true;
        run.engine.UpdateUpdate = c.mode;
        if (c.withPerson)
            run.engine.SetPersonInterface(&asked);
        const QString target = "targetdir={work}/target/\r\n";
        // These entries have no descr key, yet the per-file questions still name a.dat, b.dat and
        // c.dat.
        Open(run, {{"url={srv}/a.dat\r\n" + target},
                   {"url={srv}/b.dat\r\n" + target},
                   {"url={srv}/c.dat\r\n" + target}});
        ASSERT_EQ(run.engine.GetFileDetails(), 3);
        ASSERT_EQ(run.engine.ProcessFileDetails(), 0);
        EXPECT_EQ(run.engine.GetFileUpdates(), 0);
        run.engine.StopConnection();
        EXPECT_EQ(asked.questions, c.questions);
        EXPECT_EQ(QDir(run.targetDir()).entryList(QDir::Files, QDir::Name), c.downloaded);
    }
}

// The update is one: a file that cannot be downloaded puts back the ones placed before and
// after it, and no restart follows.
TEST_F(FileUpdates, AFailedSecondFileOfThreePutsTheOthersBackAndNoRestartFollows) {
    // An older c.dat already sits in the target folder, so its return to "old c.dat" shows the
    // later download was put back.
    WriteAll(h.targetDir() + "c.dat", "old c.dat");
    // The middle entry has no descr and points at an address the server answers with 404. a.dat is
    // listed as the only application component.
    Open({File("a.dat"), {"url=" + server->url("/status/404") + "\r\n" + kTarget}, File("c.dat")},
         "appupdate=1\r\nappname=tessalune\r\nappcomps=a.dat");
    // AppClose answers true before the download and false afterwards.
    ASSERT_TRUE(h.engine.AppClose());
    h.engine.UpdateUpdate = wuuSilent;
    EXPECT_EQ(Download(), -1);
    EXPECT_EQ(Target(), QStringList({"c.dat"}));
    EXPECT_EQ(ReadAll(h.targetDir() + "c.dat"), "old c.dat");
    EXPECT_FALSE(QFileInfo::exists(h.workDir() + "/.anterior")) << "nothing of it is kept";
    // Exactly one 946 report, naming the failing address with Status 2 and Error 9.
    EXPECT_EQ(Lines(946), QStringList({"[946] Cannot download update file : " +
                                       server->url("/status/404") + " (Status:2) (Error:9)"}));
    EXPECT_FALSE(h.engine.AppClose());
    EXPECT_TRUE(h.engine.AppCompsIncluded());
    EXPECT_FALSE(h.engine.AppNeedsRestart());
}

TEST_F(FileUpdates, AnAddressChangedByTheHostIsPlacedUnderTheListedName) {
    Open({File("a.dat")});
    // The hook rewrites the address in place; the file is still placed under the name a.dat.
    h.engine.OnBeforeFileDownload = [](QObject*, int, const QString&, QString& url) {
        url.replace("a.dat", "other.dat");
    };
    h.engine.UpdateUpdate = wuuSilent;
    EXPECT_EQ(Download(), 0);
    EXPECT_EQ(Target(), QStringList({"a.dat"}));
    EXPECT_EQ(ReadAll(h.targetDir() + "a.dat"), "contents of other.dat");
    // Nothing is left in the update's folder after the file is placed.
    EXPECT_TRUE(Temp().isEmpty());
}

TEST_F(FileUpdates, EachDownloadedFileIsPlacedByItsKind) {
    struct Case {
        const char* name;
        QList<Entry> entries;
        QString application;
        bool extractCab;
        QStringList target;  // files in the target folder afterwards
        QStringList temp;    // files left in the temporary folder
        QStringList reports; // 962 and 947 lines
        bool componentsIncluded;
        // A path checked for existence only when non-empty; it is appended directly to the work
        // folder.
        QString placed = {}; // below the harness folder
        int result = 0;      // of GetFileUpdates
    };
    // The component report line; %1 is the file's name.
    const QString component = "[962] Found application component : %1 (Status:0) (Error:0)";
    // Traced: appcomps=MYAPP.EXE makes both app.exe and myapp.exe components, since each name
    // occurs in it once case is ignored. Both wait in the update's folder, and only notes.txt
    // reaches the target. The broken cabinet fails with a 947 line, stays in the update's folder
    // and makes GetFileUpdates return -1.
    const Case cases[] = {
        {"a name inside the component list is a component, case aside",
         {File("app.exe"), File("myapp.exe"), File("notes.txt")},
         "appupdate=1\r\nappname=tessalune\r\nappcomps=MYAPP.EXE",
         false,
         {"notes.txt"},
         {"app.exe", "myapp.exe"},
         {component.arg("app.exe"), component.arg("myapp.exe")},
         true},
        {"a _NEW component stays in the update's folder",
         {File("app.exe_NEW")},
         "appupdate=1\r\nappname=tessalune\r\nappcomps=app.exe_NEW",
         false,
         {},
         {"app.exe_NEW"},
         {component.arg("app.exe_NEW")},
         true},
        {"a cabinet that is not one stays where it was downloaded",
         {File("bad.cab", "compressed=1\r\n")},
         {},
         true,
         {},
         {"bad.cab"},
         {"[947] Error decompressing CAB file : {tmp}bad.cab (Status:8) (Error:0)"},
         false,
         {},
         -1},
        {"a missing target folder is made",
         {{"url={srv}/notes.txt\r\ntargetdir={work}/target/deep/er/\r\n"}},
         {},
         false,
         {},
         {},
         {},
         false,
         "/target/deep/er/notes.txt"},
        {"files of one name go to their own folders",
         {{"url={srv}/notes.txt\r\ntargetdir={work}/target/\r\n"},
          {"url={srv}/notes.txt\r\ntargetdir={work}/target/outra/\r\n"}},
         {},
         false,
         {"notes.txt"},
         {},
         {},
         false,
         "/target/outra/notes.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness run;
        qputenv("TMPDIR", run.tempDir().toUtf8());
        run.engine.UseWinTempDir = true;
        run.engine.UpdateUpdate = wuuSilent;
        // Extraction is turned on only for the cabinet case.
        run.engine.ExtractCAB = c.extractCab;
        Open(run, c.entries, c.application);
        ASSERT_GT(run.engine.GetFileDetails(), 0);
        ASSERT_EQ(run.engine.ProcessFileDetails(), 0);
        EXPECT_EQ(run.engine.GetFileUpdates(), c.result);
        run.engine.StopConnection();
        EXPECT_EQ(QDir(run.targetDir()).entryList(QDir::Files, QDir::Name), c.target);
        EXPECT_EQ(QDir(run.engine.UpdateFolder()).entryList(QDir::Files, QDir::Name), c.temp);
        // The 962 lines are listed before the 947 lines, the order the expected reports are
        // written in.
        QStringList reports = run.logLines().filter("[962]") + run.logLines().filter("[947]");
        // {tmp} becomes this run's update folder, so the 947 line names the downloaded cabinet's
        // full path.
        EXPECT_EQ(reports, Substitute(c.reports, {{"tmp", run.engine.UpdateFolder()}}));
        EXPECT_EQ(run.engine.AppCompsIncluded(), c.componentsIncluded);
        // Cases without a placed path leave the work folder unchecked.
        if (!c.placed.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(run.workDir() + c.placed));
        }
    }
}

} // namespace

namespace {

// A server that never stops sending: the download ends at the size the control file
// announces, nothing of it is kept, and the files placed before it go back.
TEST_F(FileUpdates, AnEndlessBodyStopsAtTheAnnouncedSize) {
    // An old a.dat sits in the target folder, so its return to "old a.dat" shows the downloaded
    // a.dat was put back after the second file failed.
    WriteAll(h.targetDir() + "a.dat", "old a.dat");
    // filesize=100000 is the size the endless body is cut at.
    Open({File("a.dat"),
          {"url=" + server->url("/endless/big.dat") + "\r\n" + kTarget + "filesize=100000\r\n"}});
    h.engine.UpdateUpdate = wuuSilent;
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(Download(), -1);
    // The 30-second bound shows the download was stopped and did not run on with the endless body.
    EXPECT_LT(took.elapsed(), 30000);
    EXPECT_EQ(Target(), QStringList({"a.dat"}));
    EXPECT_EQ(ReadAll(h.targetDir() + "a.dat"), "old a.dat");
    // The first 976 report must carry the size message; on failure, every 976 line is printed.
    EXPECT_TRUE(Lines(976).value(0).contains("Maximum file size exceeded"))
        << Lines(976).join('\n').toStdString();
    // Neither the harness's leftover temporary files nor the update's folder may hold any part of
    // the cut download.
    EXPECT_TRUE(h.leftoverTempFiles().isEmpty());
    EXPECT_TRUE(Temp().isEmpty());
}

} // namespace
