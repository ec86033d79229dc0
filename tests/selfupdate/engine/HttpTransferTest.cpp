// URLGetFile over HTTP and HTTPS against a real loopback server: every path's log lines,
// the target's contents afterwards, and no temporary file left behind.
#include "EngineHarness.h"
#include "LogMatch.h"
#include "TestServers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace enginetest;
using selfupdate::TUpdateEngine;

namespace {

// Lines logged by StartConnection ahead of any transfer line; every expected list below is built
// as kStart, then the case's own lines, then kStop.
const QStringList kStart = {
    "[918] Checking for Internet connection (Status:3) (Error:0)",
    "[921] Found open Internet connection (Status:3) (Error:0)",
};
// The close line is expected twice after StopConnection, and CompareLines demands the exact count,
// so both entries must stay.
const QStringList kStop = {
    "[949] Closed Internet connection (Status:3) (Error:0)",
    "[949] Closed Internet connection (Status:3) (Error:0)",
};

// Fills size bytes with the letters a to z over and over, so a shifted or cut copy differs from
// the original; byte 26 is 'a' again (26 % 26 = 0), and Pattern(28) ends in "ab".
QByteArray Pattern(int size) {
    // Uninitialized skips zero-filling because the loop writes every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// One loopback server is shared by every test of this suite, while each test builds its own
// EngineHarness and so starts with an empty log and empty folders.
class HttpTransfer : public ::testing::Test {
protected:
    // The HTTPS test passes true as the first option, so false here gives plain HTTP; "user" and
    // "secret" are the credentials that the /auth/ paths accept, matched by the first credentials
    // case.
    static void SetUpTestSuite() {
        server = new HttpServer(HttpServer::Options{false, "user", "secret"});
        // If the server cannot start, the assertion returns from this setup before any file is
        // put.
        ASSERT_TRUE(server->start());
        // data.bin holds the 10000 bytes that tests compare with Pattern(10000); empty.txt has no
        // bytes, for the empty-body case and the nested transfer.
        server->putFile("data.bin", Pattern(10000));
        server->putFile("empty.txt", QByteArray());
    }
    static void TearDownTestSuite() {
        // Runs once after the last test; clearing the pointer leaves no dangling server behind.
        delete server;
        server = nullptr;
    }

    // Runs one transfer inside a started connection; returns its answer.
    bool Fetch(EngineHarness& h, const QString& url) {
        // EXPECT rather than ASSERT, so a failed start is recorded and the transfer still runs,
        // its log lines showing up in the comparison.
        EXPECT_EQ(h.engine.StartConnection(), 0);
        // HintConnect yields the handle of the connection just started; the target is the harness
        // folder, so the engine picks the file name from the URL.
        const bool result = h.engine.URLGetFile(h.engine.HintConnect(), url, h.targetDir(), false);
        // Stopping before returning puts the kStop lines at the end of every log, after the
        // transfer's own lines.
        h.engine.StopConnection();
        return result;
    }

    // Static, so that SetUpTestSuite can create the server once for all tests.
    static HttpServer* server;
};

// The out-of-class definition the static member needs.
HttpServer* HttpTransfer::server = nullptr;

struct HttpCase {
    const char* name;
    const char* path;       // on the server
    const char* targetName; // the file the transfer writes in the target folder
    const char* oldTarget;  // contents placed there first; nullptr: no such file
    // The value URLGetFile must return.
    bool answer;
    std::optional<QByteArray> targetAfter; // nullopt: the file must not exist afterwards
    QStringList lines;                     // between the connection's start and stop lines
};

// Each case gets a fresh harness, so its log and target folder hold nothing from earlier cases.
TEST_F(HttpTransfer, EveryPathReportsItsLinesAndLeavesNoTemporaryFile) {
    const QByteArray data = Pattern(10000);
    // The target name is the last path segment without any query: "/files/data.bin?x=1&y=2" gives
    // "data.bin" and "/status/304" gives "304". The failing status cases log the HTTP status as
    // the error number, as in (Error:404).
    const std::vector<HttpCase> cases = {
        {"200 writes the file",
         "/files/data.bin",
         "data.bin",
         nullptr,
         true,
         data,
         {"[915] Download : {url} (Status:3) (Error:0)"}},
        {"200 replaces an older file",
         "/files/data.bin",
         "data.bin",
         "old",
         true,
         data,
         {"[915] Download : {url} (Status:3) (Error:0)"}},
        {"a query string names the file before the ?",
         "/files/data.bin?x=1&y=2",
         "data.bin",
         nullptr,
         true,
         data,
         {"[915] Download : {url} (Status:3) (Error:0)"}},
        {"304 is a failure",
         "/status/304",
         "304",
         nullptr,
         false,
         std::nullopt,
         {"[915] Download : {url} (Status:3) (Error:0)",
          "[916] Http status : 304 (Status:6) (Error:304)"}},
        {"404 is a failure and keeps the old file",
         "/status/404",
         "404",
         "old",
         false,
         QByteArray("old"),
         {"[915] Download : {url} (Status:3) (Error:0)",
          "[916] Http status : 404 (Status:6) (Error:404)"}},
        {"401 without credentials is a failure",
         "/auth/data.bin",
         "data.bin",
         nullptr,
         false,
         std::nullopt,
         {"[915] Download : {url} (Status:3) (Error:0)",
          "[916] Http status : 401 (Status:6) (Error:401)"}},
        {"a body shorter than its Content-Length",
         "/short/1000",
         "1000",
         "old",
         false,
         QByteArray("old"),
         {"[915] Download : {url} (Status:3) (Error:0)", "[908]  (Status:20) (Error:10)"}},
        {"an empty file replaces the target yet answers false",
         "/files/empty.txt",
         "empty.txt",
         "old",
         false,
         QByteArray(),
         {"[915] Download : {url} (Status:3) (Error:0)"}},
    };
    for (const HttpCase& c : cases) {
        // Tags every failure in this iteration with the case's name.
        SCOPED_TRACE(c.name);
        EngineHarness h;
        // targetDir() is joined without a separator, so it carries its own trailing one.
        const QString target = h.targetDir() + c.targetName;
        // An older file lets the cases check whether a failure keeps it or a success replaces it.
        if (c.oldTarget)
            WriteAll(target, c.oldTarget);
        const QString url = server->url(c.path);
        EXPECT_EQ(Fetch(h, url), c.answer);
        // {url} becomes the full server URL in each case line before kStart and kStop are wrapped
        // around.
        const QStringList expected = kStart + Substitute(c.lines, {{"url", url}}) + kStop;
        // CompareLines answers an empty string on a match, so comparing with QString() prints the
        // readable difference on failure.
        EXPECT_EQ(CompareLines(expected, h.logLines()), QString());
        // nullopt means the target must not exist; otherwise it must hold exactly these bytes.
        if (c.targetAfter)
            EXPECT_EQ(ReadAll(target), *c.targetAfter);
        else
            EXPECT_FALSE(QFileInfo::exists(target));
        // Must be empty after every path, failures included.
        EXPECT_EQ(h.leftoverTempFiles(), QStringList());
    }
}

// The old target has read permission only; the transfer must still return true and put the new
// bytes in its place.
TEST_F(HttpTransfer, ReadOnlyTargetIsReplaced) {
    EngineHarness h;
    const QString target = h.targetDir() + "data.bin";
    WriteAll(target, "old");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_TRUE(Fetch(h, server->url("/files/data.bin")));
    EXPECT_EQ(ReadAll(target), Pattern(10000));
    EXPECT_EQ(h.leftoverTempFiles(), QStringList());
}

TEST_F(HttpTransfer, TargetThatCannotBeReplacedKeepsItsContents) {
    // A folder in the target's place cannot be deleted as a file nor renamed over.
    EngineHarness h;
    const QString target = h.targetDir() + "data.bin";
    // The file path makes data.bin a folder holding inside.txt.
    WriteAll(target + "/inside.txt", "kept");
    const QString url = server->url("/files/data.bin");
    EXPECT_FALSE(Fetch(h, url));
    // Delete and rename each fail and each logs a numbered line plus an unnumbered "Unable to"
    // line; {temp} is left in place so that CompareLines matches it against a WUPD temporary file
    // path.
    const QStringList expected =
        kStart +
        Substitute({"[915] Download : {url} (Status:3) (Error:0)",
                    "[972] Cannot delete file : {target} (Status:19) (Error:6)",
                    "Unable to delete file {target}",
                    "[973] Cannot rename file : {temp} to {target} (Status:19) (Error:7)",
                    "Unable to rename file {temp} to {target}"},
                   {{"url", url}, {"target", target}}) +
        kStop;
    EXPECT_EQ(CompareLines(expected, h.logLines()), QString());
    // The folder and its file are untouched.
    EXPECT_EQ(ReadAll(target + "/inside.txt"), QByteArray("kept"));
    // The temporary file is gone even though the rename failed.
    EXPECT_EQ(h.leftoverTempFiles(), QStringList());
}

TEST_F(HttpTransfer, FailedDeletionIsLoggedEvenWithLoggingOff) {
    EngineHarness h;
    // With logging off, the connection lines and numbered lines disappear; only the two unnumbered
    // failure lines must remain.
    h.engine.Logging = false;
    const QString target = h.targetDir() + "data.bin";
    WriteAll(target + "/inside.txt", "kept");
    EXPECT_FALSE(Fetch(h, server->url("/files/data.bin")));
    const QStringList lines = h.logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Unable to delete file " + target);
    // Only the prefix is checked because the temporary file's name varies.
    EXPECT_TRUE(lines[1].startsWith("Unable to rename file ")) << lines[1].toStdString();
}

TEST_F(HttpTransfer, CredentialsGoOutAsBasicAuthorization) {
    struct Case {
        const char* user;
        const char* password;
        bool answer;
        const char* header;
    };
    // The header column is what the server journal records for the request; the empty user and
    // password expect "-" there instead of a header value.
    const Case cases[] = {
        {"user", "secret", true, "Basic dXNlcjpzZWNyZXQ="},
        {"user", "wrong", false, "Basic dXNlcjp3cm9uZw=="},
        {"", "", false, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EngineHarness h;
        h.engine.UserID = c.user;
        h.engine.Password = c.password;
        // The password rides in the query, so each journal entry names its case.
        EXPECT_EQ(Fetch(h, server->url("/auth/data.bin?case=" + QString(c.password))), c.answer);
        const QStringList journal = server->journal();
        // Guards journal.last(), which must not be called on an empty list.
        ASSERT_FALSE(journal.isEmpty());
        EXPECT_EQ(journal.last(), QString("/auth/data.bin?case=%1 %2").arg(c.password, c.header));
    }
}

TEST_F(HttpTransfer, RefusedConnectionReportsTheSystemErrorAndFileNotFound) {
    EngineHarness h;
    // A port on which nothing accepts, so the connection is refused.
    RefusingPort refusing;
    const QString url = QString("http://127.0.0.1:%1/files/data.bin").arg(refusing.port());
    EXPECT_FALSE(Fetch(h, url));
    // A refused connection logs the system error and then a file-not-found line for the same URL.
    const QStringList expected =
        kStart +
        Substitute({"[915] Download : {url} (Status:3) (Error:0)",
                    "[976] System error : Couldn't connect to server (Status:1) (Error:7)",
                    "[917] File not found : {url} (Status:2) (Error:1)"},
                   {{"url", url}}) +
        kStop;
    EXPECT_EQ(CompareLines(expected, h.logLines()), QString());
}

TEST_F(HttpTransfer, HiddenAddressShowsOnlyTheFileName) {
    EngineHarness h;
    // Only the file name "data.bin" may appear: no scheme, host, path or the k=v query.
    h.engine.HideURLInLogFile = true;
    EXPECT_TRUE(Fetch(h, server->url("/files/data.bin?k=v")));
    EXPECT_EQ(
        CompareLines(kStart + QStringList{"[915] Download : data.bin (Status:3) (Error:0)"} + kStop,
                     h.logLines()),
        QString());
}

// 10000 bytes in blocks of at most 4096 need at least three callbacks (4096 + 4096 + 1808), hence
// the ASSERT_GE of 3.
TEST_F(HttpTransfer, ProgressComesPerBlockOfAtMost4096Bytes) {
    EngineHarness h;
    QList<long> positions;
    QList<long> sizes;
    h.engine.OnFileProgress = [&](QObject*, const QString& file, long pos, long size) {
        EXPECT_EQ(file, h.targetDir() + "data.bin");
        positions.append(pos);
        sizes.append(size);
    };
    ASSERT_TRUE(Fetch(h, server->url("/files/data.bin")));
    ASSERT_GE(positions.size(), 3);
    // Starting at 0 makes the first position itself lie between 1 and 4096.
    long previous = 0;
    for (const long pos : positions) {
        EXPECT_GT(pos, previous);
        EXPECT_LE(pos - previous, 4096);
        previous = pos;
    }
    EXPECT_EQ(positions.last(), 10000);
    // The reported size is the full 10000 on every callback.
    EXPECT_EQ(sizes, QList<long>(positions.size(), 10000));
}

TEST_F(HttpTransfer, CancelStopsASlowBodyAndRemovesTheTemporaryFile) {
    struct Case {
        const char* name;
        bool throughCancelQuery; // else through Cancel(), as a window's button would
    };
    // Cancellation is tried both through the cancel query and through Cancel() called from a
    // progress handler.
    for (const Case c : {Case{"cancel query", true}, Case{"Cancel()", false}}) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        int blocks = 0;
        if (c.throughCancelQuery)
            h.engine.OnProgressCancel = [&](QObject*, bool& cancel) { cancel = ++blocks >= 2; };
        else
            h.engine.OnFileProgress = [&](QObject*, const QString&, long, long) {
                if (++blocks >= 2)
                    h.engine.Cancel();
            };
        const QString url = server->url("/slow/10000");
        EXPECT_FALSE(Fetch(h, url));
        EXPECT_TRUE(h.engine.Cancelled());
        // Exactly two calls show that no handler runs after the cancel.
        EXPECT_EQ(blocks, 2);
        // A cancelled body is shorter than announced, which the length check reports too.
        const QStringList expected = kStart +
                                     Substitute({"[915] Download : {url} (Status:3) (Error:0)",
                                                 "[964] Update process cancelled (Status:0) "
                                                 "(Error:0)",
                                                 "[908]  (Status:20) (Error:10)"},
                                                {{"url", url}}) +
                                     kStop;
        EXPECT_EQ(CompareLines(expected, h.logLines()), QString());
        // "10000" is the target name taken from /slow/10000; a cancelled transfer must not leave
        // it.
        EXPECT_FALSE(QFileInfo::exists(h.targetDir() + "10000"));
        EXPECT_EQ(h.leftoverTempFiles(), QStringList());
    }
}

// The transfer runs on a worker thread: the engine's thread keeps handling its events (a timer
// standing in for a window's Cancel button) while a server holds the request, and every
// notification arrives on the engine's thread.
TEST_F(HttpTransfer, EventsAreHandledWhileATransferWaitsAndHandlersRunOnTheEnginesThread) {
    struct Case {
        const char* name;
        const char* path;
    };
    // One server never answers and the other stalls partway through the body; both must be
    // interrupted by Cancel.
    for (const Case c :
         {Case{"no answer at all", "/silent"}, Case{"a stalled body", "/slow/5000"}}) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        // The test's own thread is the engine's thread.
        QThread* const engineThread = QThread::currentThread();
        int foreignCalls = 0;
        h.engine.OnFileProgress = [&](QObject*, const QString&, long, long) {
            // Counts each notification that arrives on any other thread.
            foreignCalls += QThread::currentThread() != engineThread;
        };
        h.engine.OnStatus = [&](QObject*, const QString&, int, int) {
            foreignCalls += QThread::currentThread() != engineThread;
        };
        // This fires only if the engine's thread keeps handling events while Fetch waits, so a
        // cancelled result proves it does.
        QTimer::singleShot(300, [&] { h.engine.Cancel(); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(Fetch(h, server->url(c.path)));
        // Bounds the wait so that the timer's Cancel, not the server, ends the transfer.
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_TRUE(h.engine.Cancelled());
        EXPECT_EQ(foreignCalls, 0);
        EXPECT_EQ(h.leftoverTempFiles(), QStringList());
    }
}

TEST_F(HttpTransfer, AHandlerCannotStartASecondTransferOnTheBusyEngine) {
    EngineHarness h;
    // Starts true, so the check below passes only if the nested call actually ran and returned
    // false.
    bool nested = true;
    int blocks = 0;
    h.engine.OnFileProgress = [&](QObject*, const QString&, long, long) {
        // Only the first block tries the nested call.
        if (++blocks == 1)
            nested = h.engine.URLGetFile(h.engine.HintConnect(), server->url("/files/empty.txt"),
                                         h.targetDir(), false);
    };
    const QString url = server->url("/files/data.bin");
    EXPECT_TRUE(Fetch(h, url));
    EXPECT_FALSE(nested);
    EXPECT_EQ(ReadAll(h.targetDir() + "data.bin"), Pattern(10000));
    const QString inner = server->url("/files/empty.txt");
    // The inner call logs its own Download line, a system error and a file-not-found line, while
    // the outer transfer goes on and succeeds.
    EXPECT_EQ(
        CompareLines(kStart +
                         Substitute({"[915] Download : {url} (Status:3) (Error:0)",
                                     "[915] Download : {inner} (Status:3) (Error:0)",
                                     "[976] System error : Another transfer of this engine is "
                                     "running (Status:1) (Error:42)",
                                     "[917] File not found : {inner} (Status:2) (Error:1)"},
                                    {{"url", url}, {"inner", inner}}) +
                         kStop,
                     h.logLines()),
        QString());
}

TEST_F(HttpTransfer, HostHookMayFetchTheFileItself) {
    struct Case {
        const char* name;
        bool handled;
        bool writesTarget;
        bool success;
        bool answer;
        QByteArray contents;
        bool downloaded; // the engine went on with its own transfer
    };
    // When the hook sets handled and has written the file, its success flag becomes the answer and
    // no download follows; when handled but no file exists, or when not handled, the engine
    // downloads and overwrites the file.
    const Case cases[] = {
        {"handled with a file", true, true, true, true, "from hook", false},
        {"handled, answered failure", true, true, false, false, "from hook", false},
        {"handled but no file: the engine fetches", true, false, true, true, Pattern(10000), true},
        {"not handled", false, true, true, true, Pattern(10000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        QStringList processed;
        h.engine.OnFileDownloaded = [&](QObject*, const QString& file) { processed.append(file); };
        h.engine.OnBeforeUrlToFile = [&](void* hfile, const QString& url, const QString& tgt,
                                         bool& uncompress, bool& handled, bool& success) {
            EXPECT_EQ(hfile, h.engine.HintConnect());
            EXPECT_TRUE(url.endsWith("/files/data.bin"));
            EXPECT_EQ(tgt, h.targetDir());
            // All three out-flags arrive false.
            EXPECT_FALSE(uncompress || handled || success);
            if (c.writesTarget)
                WriteAll(tgt + "data.bin", "from hook");
            handled = c.handled;
            success = c.success;
        };
        EXPECT_EQ(Fetch(h, server->url("/files/data.bin")), c.answer);
        EXPECT_EQ(ReadAll(h.targetDir() + "data.bin"), c.contents);
        // OnFileDownloaded fires once with the target in every case, even when the answer is
        // false.
        EXPECT_EQ(processed, QStringList{h.targetDir() + "data.bin"});
        EXPECT_EQ(h.logLines().size(), 5); // start, 915, stop: no failure line
    }
}

TEST_F(HttpTransfer, ClosingTheConnectionDuringADownloadCancelsIt) {
    // A window's handler may close the connection while blocks are still arriving.
    struct Case {
        const char* name;
        // A std::function, so that both closing lambdas fit one field.
        std::function<void(TUpdateEngine&)> close;
    };
    const Case cases[] = {
        {"StopConnection", [](TUpdateEngine& e) { e.StopConnection(); }},
        {"a new StartConnection", [](TUpdateEngine& e) { e.StartConnection(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        int blocks = 0;
        h.engine.OnFileProgress = [&](QObject*, const QString&, long, long) {
            // Closes the connection at the second block, while the body is still arriving.
            if (++blocks == 2)
                c.close(h.engine);
        };
        // The connection is started here rather than through Fetch, so that a failed start stops
        // the case.
        ASSERT_EQ(h.engine.StartConnection(), 0);
        EXPECT_FALSE(h.engine.URLGetFile(h.engine.HintConnect(), server->url("/slow/10000"),
                                         h.targetDir(), false));
        EXPECT_EQ(blocks, 2);
        EXPECT_TRUE(h.engine.Cancelled());
        // Only the cancel line is looked for, not the whole log.
        EXPECT_TRUE(h.logLines().contains("[964] Update process cancelled (Status:0) (Error:0)"));
        // Stopped in both cases, including after the new StartConnection.
        h.engine.StopConnection();
        EXPECT_FALSE(QFileInfo::exists(h.targetDir() + "10000"));
        EXPECT_EQ(h.leftoverTempFiles(), QStringList());
    }
}

TEST(HttpsTransfer, CertificateIsCheckedUnlessDisabled) {
    // HTTPS with no credentials.
    HttpServer server(HttpServer::Options{true, {}, {}});
    ASSERT_TRUE(server.start());
    server.putFile("data.bin", Pattern(5000));
    const QString url = server.url("/files/data.bin");

    EngineHarness checked;
    ASSERT_EQ(checked.engine.StartConnection(), 0);
    EXPECT_FALSE(
        checked.engine.URLGetFile(checked.engine.HintConnect(), url, checked.targetDir(), false));
    checked.engine.StopConnection();
    const QStringList lines = checked.logLines();
    // Two start lines, Download, system error, file not found and two stop lines make seven.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[3].startsWith("[976] System error : ")) << lines[3].toStdString();
    // Only the ends of the system error line are checked; its message text in between is not.
    EXPECT_TRUE(lines[3].endsWith("(Status:1) (Error:60)")) << lines[3].toStdString();
    EXPECT_EQ(lines[4], "[917] File not found : " + url + " (Status:2) (Error:1)");

    EngineHarness relaxed;
    // With the check disabled, the same URL succeeds and delivers all 5000 bytes.
    relaxed.engine.CertCheck = selfupdate::ccDisable;
    ASSERT_EQ(relaxed.engine.StartConnection(), 0);
    EXPECT_TRUE(
        relaxed.engine.URLGetFile(relaxed.engine.HintConnect(), url, relaxed.targetDir(), false));
    relaxed.engine.StopConnection();
    EXPECT_EQ(ReadAll(relaxed.targetDir() + "data.bin"), Pattern(5000));
}

} // namespace
