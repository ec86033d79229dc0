// Servers that misbehave, on purpose, against the engine with the program's configuration: cut
// bodies, lying or conflicting lengths, resets, giant headers, trickles and silences, oversized
// control files, redirects to other schemes, hostile proxy passwords, and folders or files that
// are not the engine's to delete. Every row states the report lines, the answer, what is left
// on disk and how long the engine may take.
#include "EngineHarness.h"
#include "LogMatch.h"
#include "TestServers.h"

#include "selfupdate/engine/ProgramUpdateConfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace enginetest;
using selfupdate::TUpdateEngine;
using Part = ScriptedServer::Part;
using End = ScriptedServer::End;

namespace {

// {url} is replaced by each row's address in the check loop.
const QString k918 = "[918] Checking for Internet connection (Status:3) (Error:0)";
const QString k921 = "[921] Found open Internet connection (Status:3) (Error:0)";
const QString k915 = "[915] Download : {url} (Status:3) (Error:0)";
const QString k917 = "[917] File not found : {url} (Status:2) (Error:1)";
const QString k925 = "[925] Update control file not found (Status:2) (Error:0)";
const QString k949 = "[949] Closed Internet connection (Status:3) (Error:0)";

// Wraps a row's lines in the two connect lines and the two closing lines that every networked row
// logs. The rows that read local files use no wrapper.
QStringList Connected(const QStringList& lines) {
    return QStringList{k918, k921} + lines + QStringList{k949, k949};
}

// For example, ("Timeout was reached", 28) gives "[976] System error : Timeout was reached
// (Status:1) (Error:28)".
QString SystemError(const QString& text, int code) {
    return QString("[976] System error : %1 (Status:1) (Error:%2)").arg(text).arg(code);
}

// The status line, the given header lines and the blank line ending the head; callers append the
// body themselves.
QByteArray Answer(const QByteArray& headers) {
    return "HTTP/1.1 200 OK\r\n" + headers + "\r\n";
}

// Writes 1 MiB chunks, each headed by its size in hex, until total is reached, then the
// terminating zero chunk. 17 << 20 gives exactly 17 chunks.
QByteArray Chunked(qsizetype total) {
    const QByteArray chunk(1 << 20, 'c');
    QByteArray body;
    for (qsizetype sent = 0; sent < total; sent += chunk.size())
        body += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    return body + "0\r\n\r\n";
}

// Check runs the whole NewVersionAvailable; Fetch runs one URLGetFile between StartConnection and
// StopConnection.
enum class Mode { Check, Fetch };

// One scenario's servers and files; the servers stop when it ends.
struct Scene {
    // The servers are owned by unique_ptr, so they stop when the Scene is destroyed at the end of
    // each row's loop pass.
    EngineHarness h;
    QString url;
    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<ScriptedServer> decoy;
    std::unique_ptr<HttpServer> http;
    std::unique_ptr<HttpServer> https;

    // An HTTPS server whose address redirects to a control file on a plain HTTP server.
    void redirectFromHttpsToHttp() {
        http = std::make_unique<HttpServer>();
        https = std::make_unique<HttpServer>(HttpServer::Options{true, {}, {}});
        ASSERT_TRUE(http->start());
        ASSERT_TRUE(https->start());
        http->putFile("TestWU.INF", "[update]\n");
        url = https->url("/redirect/TestWU.INF?to=" + http->url("/files/TestWU.INF"));
    }

    // The scripted server sends the parts in order, then ends as the End value says.
    void script(QList<Part> parts, End end) {
        server = std::make_unique<ScriptedServer>(std::move(parts), end);
        url = server->url("/upd/TestWU.INF");
    }
};

// arrange builds the scene, answer and lines are the expected result and full log, leftBehind
// checks the disk, and maxMs and minMs bound the run time.
struct Row {
    const char* name;
    Mode mode;
    std::function<void(Scene&)> arrange;
    bool answer;
    QStringList lines;
    std::function<void(const Scene&)> leftBehind;
    int maxMs;
    int minMs = 0;
};

// Neither the target nor the temporary folder holds the file, and no temporary file is left.
void NothingArrived(const Scene& s) {
    EXPECT_FALSE(QFileInfo::exists(s.h.targetDir() + "TestWU.INF"));
    EXPECT_FALSE(QFileInfo::exists(s.h.tempDir() + "TestWU.INF"));
    EXPECT_EQ(s.h.leftoverTempFiles(), QStringList());
}

TEST(HostileServers, EveryScenarioEndsInTimeWithItsReportsAndNoStrayFiles) {
    const std::vector<Row> rows = {
        {"chunked body cut short: fetch fails", Mode::Fetch,
         [](Scene& s) {
             // The chunk announces 0x3e8 = 1000 bytes, but only 10 are sent before the connection
             // closes.
             s.script({{Answer("Transfer-Encoding: chunked\r\n") + "3e8\r\n0123456789"}},
                      End::Close);
         },
         false, Connected({k915, SystemError("Transferred a partial file", 18)}), NothingArrived,
         5000},
        {"chunked control file cut inside a value: no update", Mode::Check,
         [](Scene& s) {
             // The chunk ends inside newversion's value. The check then also reports the control
             // file as not found (925).
             s.h.engine.VersionCheck = selfupdate::vcAlways;
             s.script({{Answer("Transfer-Encoding: chunked\r\n") +
                        "40\r\n[update]\nlocalversion=/nonexistent\nnewversion=9"}},
                      End::Close);
         },
         false, Connected({k915, SystemError("Transferred a partial file", 18), k925}),
         NothingArrived, 5000},
        {"Content-Length 1000, 10 bytes sent", Mode::Fetch,
         [](Scene& s) {
             // The length promises 1000 bytes and 10 arrive. The report is the 908 line with empty
             // text.
             s.script({{Answer("Content-Length: 1000\r\n") + "0123456789"}}, End::Close);
         },
         false, Connected({k915, "[908]  (Status:20) (Error:10)"}), NothingArrived, 5000},
        {"conflicting Content-Length headers", Mode::Fetch,
         [](Scene& s) {
             // Two different lengths for one response are refused, and the file is reported not
             // found.
             s.script({{Answer("Content-Length: 10\r\nContent-Length: 20\r\n") + "0123456789"}},
                      End::Close);
         },
         false, Connected({k915, SystemError("Invalid or conflicting Content-Length", 8), k917}),
         NothingArrived, 5000},
        {"negative Content-Length (refused by the library itself)", Mode::Fetch,
         [](Scene& s) {
             s.script({{Answer("Content-Length: -5\r\n") + "0123456789"}}, End::Close);
         },
         false, Connected({k915, SystemError("Weird server reply", 8), k917}), NothingArrived,
         5000},
        {"connection reset in the middle of the body", Mode::Fetch,
         [](Scene& s) {
             // After 5000 of the 100000 announced bytes, an empty part with 100 follows, and then
             // the connection is reset.
             s.script({{Answer("Content-Length: 100000\r\n") + QByteArray(5000, 'r')},
                       {QByteArray(), 100}},
                      End::Reset);
         },
         false, Connected({k915, SystemError("Failure when receiving data from the peer", 56)}),
         NothingArrived, 5000},
        {"2 MB of headers", Mode::Fetch,
         [](Scene& s) {
             // 2048 headers of about 1 KB each, about 2 MB in all, before the real length.
             QByteArray padding;
             for (int i = 0; i < 2048; ++i)
                 padding += "X-Padding: " + QByteArray(1000, 'p') + "\r\n";
             s.script({{Answer(padding + "Content-Length: 3\r\n") + "abc"}}, End::Close);
         },
         false, Connected({k915, SystemError("Response headers too large", 8), k917}),
         NothingArrived, 5000},
        {"a byte every 0.4 s: the whole check ends at its deadline", Mode::Check,
         [](Scene& s) {
             // 100 single bytes at 400 ms each would take 40 s. The check must end near
             // kProgramCheckTimeOutMs: not more than 500 ms before it and not more than 2500 ms
             // after it.
             QList<Part> parts{{Answer("Content-Length: 1000\r\n")}};
             for (int i = 0; i < 100; ++i)
                 parts.append({"x", 400});
             s.script(parts, End::Close);
         },
         false, Connected({k915, SystemError("Timeout was reached", 28), k925}), NothingArrived,
         selfupdate::kProgramCheckTimeOutMs + 2500, selfupdate::kProgramCheckTimeOutMs - 500},
        {"headers, then no byte for the receive time-out", Mode::Fetch,
         [](Scene& s) {
             // A one-second receive time-out, then silence after three body bytes. The run must
             // last 900 to 4000 ms.
             s.h.engine.ReceiveTimeOut = 1000;
             s.script({{Answer("Content-Length: 1000\r\n") + "abc"}}, End::Stall);
         },
         false, Connected({k915, SystemError("Timeout was reached", 28)}), NothingArrived, 4000,
         900},
        {"control file above 16 MiB without a length: refused while downloading", Mode::Check,
         [](Scene& s) {
             // 17 MiB with no length at all is stopped once it passes the size limit while
             // arriving.
             s.script({{Answer("Transfer-Encoding: chunked\r\n") + Chunked(17 << 20)}}, End::Close);
         },
         false, Connected({k915, SystemError("Maximum file size exceeded", 63), k925}),
         NothingArrived, 8000},
        {"control file announcing 17 MiB: refused before reading", Mode::Check,
         [](Scene& s) {
             // 17825792 is 17 × 1048576. Refusing on the header alone ends the run within 5 s even
             // though the server then stalls.
             s.script({{Answer("Content-Length: 17825792\r\n") + QByteArray(4096, 'z')}},
                      End::Stall);
         },
         false, Connected({k915, SystemError("Maximum file size exceeded", 63), k925}),
         NothingArrived, 5000},
        {"redirect to a scheme the engine does not take", Mode::Fetch,
         [](Scene& s) {
             s.http = std::make_unique<HttpServer>();
             ASSERT_TRUE(s.http->start());
             s.url = s.http->url("/redirect/TestWU.INF?to=dict://127.0.0.1:1/x");
         },
         false, Connected({k915, SystemError("Unsupported protocol", 1), k917}), NothingArrived,
         5000},
        {"HTTPS redirected to plain HTTP, certificates checked", Mode::Fetch,
         [](Scene& s) {
             // Both the HTTPS and the plain server are set up, and the address points at the HTTPS
             // redirect.
             s.redirectFromHttpsToHttp();
             // The test server's certificate is trusted, so only the redirect can fail.
             ::setenv("SSL_CERT_FILE", QFile::encodeName(s.https->certificate()).constData(), 1);
         },
         false, Connected({k915, SystemError("Unsupported protocol", 1), k917}), NothingArrived,
         5000},
        {"HTTPS redirected to plain HTTP with CertCheck=ccDisable is followed", Mode::Fetch,
         [](Scene& s) {
             // With certificate checks off, the same HTTPS-to-HTTP redirect is followed and the
             // file arrives.
             s.redirectFromHttpsToHttp();
             s.h.engine.CertCheck = selfupdate::ccDisable;
         },
         true, Connected({k915}),
         [](const Scene& s) {
             EXPECT_EQ(ReadAll(s.h.targetDir() + "TestWU.INF"), QByteArray("[update]\n"));
             EXPECT_EQ(s.h.leftoverTempFiles(), QStringList());
         },
         5000},
        {"a control-file address of another scheme", Mode::Check,
         [](Scene& s) { s.url = "gopher://127.0.0.1:1/TestWU.INF"; }, false,
         Connected({k915, SystemError("Unsupported protocol", 1), k917, k925}), NothingArrived,
         2000},
        {"a proxy password shaped like an address stays a password", Mode::Fetch,
         [](Scene& s) {
             // The decoy's port sits inside the proxy password. The request must still reach only
             // the scripted server: the decoy is contacted 0 times and the server once.
             s.script({{Answer("Content-Length: 5\r\n") + "hello"}}, End::Close);
             s.decoy = std::make_unique<ScriptedServer>(QList<Part>{}, End::Close);
             s.h.engine.ProxyUserID = "u";
             s.h.engine.ProxyPassword = QString("p@127.0.0.1:%1/evil?").arg(s.decoy->port());
         },
         true,
         // The report shows the address as given; the request goes to its own host.
         Connected({k915}),
         [](const Scene& s) {
             EXPECT_EQ(ReadAll(s.h.targetDir() + "TestWU.INF"), QByteArray("hello"));
             EXPECT_EQ(s.decoy->connections(), 0);
             EXPECT_EQ(s.server->connections(), 1);
         },
         5000},
        {"a folder in the target's place is kept", Mode::Fetch,
         [](Scene& s) {
             // A folder named like the file blocks both the delete and the rename. The folder must
             // survive, and the downloaded temporary file must not stay behind.
             s.script({{Answer("Content-Length: 5\r\n") + "hello"}}, End::Close);
             QDir().mkpath(s.h.targetDir() + "TestWU.INF");
         },
         false,
         Connected({k915, "[972] Cannot delete file : {target} (Status:19) (Error:6)",
                    "Unable to delete file {target}",
                    "[973] Cannot rename file : {temp} to {target} (Status:19) (Error:7)",
                    "Unable to rename file {temp} to {target}"}),
         [](const Scene& s) {
             EXPECT_TRUE(QFileInfo(s.h.targetDir() + "TestWU.INF").isDir());
             EXPECT_EQ(s.h.leftoverTempFiles(), QStringList());
         },
         5000},
        {"a failed check of an address without a file name keeps the temporary folder", Mode::Check,
         [](Scene& s) {
             // The address ends in a slash with no file name; after the 404, the temporary folder
             // must still exist.
             s.script({{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}}, End::Close);
             s.url = s.server->url("/upd/");
         },
         false, Connected({k915, "[916] Http status : 404 (Status:6) (Error:404)", k925}),
         [](const Scene& s) { EXPECT_TRUE(QFileInfo(s.h.tempDir()).isDir()); }, 5000},
        {"a failed check keeps a file of the same name it did not create", Mode::Check,
         [](Scene& s) {
             // A file the engine did not write already has the control file's name in the
             // temporary folder. After the 404, it keeps its contents.
             s.script({{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}}, End::Close);
             WriteAll(s.h.tempDir() + "TestWU.INF", "not the engine's");
         },
         false, Connected({k915, "[916] Http status : 404 (Status:6) (Error:404)", k925}),
         [](const Scene& s) {
             EXPECT_EQ(ReadAll(s.h.tempDir() + "TestWU.INF"), QByteArray("not the engine's"));
             EXPECT_EQ(s.h.leftoverTempFiles(), QStringList());
         },
         5000},
        {"a local control file reached through a link to the temporary folder is not touched",
         Mode::Check,
         [](Scene& s) {
             // The published folder is a link to the temporary folder, so the source and the
             // engine's copy are one file. The 912 report and the unchanged contents show it was
             // not overwritten. No connection lines appear in local mode.
             s.h.engine.UpdateType = selfupdate::fileUpdate;
             WriteAll(s.h.tempDir() + "TestWU.INF", "[update]\nunconditional=1\n");
             QFile::link(s.h.tempDir(), s.h.workDir() + "/published");
             s.url = s.h.workDir() + "/published/TestWU.INF";
         },
         false,
         {k915, "[912] Equal source and target files : {url} (Status:10) (Error:3)", k925},
         [](const Scene& s) {
             EXPECT_EQ(ReadAll(s.h.tempDir() + "TestWU.INF"),
                       QByteArray("[update]\nunconditional=1\n"));
         },
         2000},
        {"a FIFO as the local source is refused without waiting for a writer",
         Mode::Fetch,
         [](Scene& s) {
             // mkfifo creates a pipe with no writer. The 2-second bound shows the engine refuses
             // it without blocking on it.
             s.h.engine.UpdateType = selfupdate::fileUpdate;
             s.url = s.h.workDir() + "/TestWU.INF";
             ASSERT_EQ(::mkfifo(QFile::encodeName(s.url).constData(), 0600), 0);
         },
         false,
         {k915, "[914] Zero length source file : {url} (Status:10) (Error:2)"},
         NothingArrived,
         2000},
    };
    // Every row gets a new Scene. The program's configuration is applied before arrange, so a row
    // can still override values such as ReceiveTimeOut or CertCheck.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene s;
        TUpdateEngine& engine = s.h.engine;
        selfupdate::ApplyProgramUpdateConfig(engine);
        engine.Logging = true;
        row.arrange(s);
        // An ASSERT inside an arrange lambda only leaves the lambda. This check stops the whole
        // test, skipping the remaining rows.
        if (::testing::Test::HasFatalFailure())
            return;
        // The address is set after arrange, because arrange decides it.
        engine.URL = s.url;
        QElapsedTimer clock;
        clock.start();
        bool answer = false;
        if (row.mode == Mode::Check) {
            answer = engine.NewVersionAvailable(false);
        } else {
            engine.StartConnection();
            answer = engine.URLGetFile(engine.HintConnect(), s.url, s.h.targetDir(), false);
            engine.StopConnection();
        }
        // The time is taken before any checks, so only the engine's work is measured.
        // SSL_CERT_FILE is then cleared for every row, so only the row that set it uses it.
        const qint64 elapsed = clock.elapsed();
        ::unsetenv("SSL_CERT_FILE");
        EXPECT_EQ(answer, row.answer);
        // {url} and {target} are filled in from this scene before comparing with the log.
        EXPECT_EQ(CompareLines(Substitute(row.lines, {{"url", s.url},
                                                      {"target", s.h.targetDir() + "TestWU.INF"}}),
                               s.h.logLines()),
                  QString());
        row.leftBehind(s);
        EXPECT_LE(elapsed, row.maxMs);
        EXPECT_GE(elapsed, row.minMs);
    }
}

TEST(DownloadedFiles, GetTheModeOfANewFileNotAPrivateOne) {
    ScriptedServer server({{Answer("Content-Length: 5\r\n") + "hello"}}, End::Close);
    EngineHarness h;
    // umask 022 makes a normally created file 0666 & ~022 = 0644. The expected 0644 therefore
    // shows an ordinary new file, not a 0600 one. The old umask is put back right after the
    // download.
    const mode_t previous = ::umask(022);
    ASSERT_EQ(h.engine.StartConnection(), 0);
    EXPECT_TRUE(
        h.engine.URLGetFile(h.engine.HintConnect(), server.url("/app.bin"), h.targetDir(), false));
    h.engine.StopConnection();
    ::umask(previous);
    // The stat structure is zeroed so a failed stat leaves no garbage; the ASSERT stops the test
    // before st is read.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(h.targetDir() + "app.bin").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

} // namespace
