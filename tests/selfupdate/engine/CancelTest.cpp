// Cancel() during a threaded update, from the engine's thread and from a thread of its own,
// while a transfer stalls: the update stops, every file placed before it goes back and nothing
// of the update is left. Run under ThreadSanitizer too, with tsan.supp (docs/update-engine.md).
#include "EngineHarness.h"
#include "TestServers.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>

using namespace enginetest;
using namespace selfupdate;

namespace {

struct CancelCase {
    const char* name;
    bool fromOwnThread;
};

void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}

std::string CaseName(const testing::TestParamInfo<CancelCase>& info) {
    return info.param.name;
}

class CancelDuringAnUpdate : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelDuringAnUpdate, StopsTheTransferAndPutsEveryFileBack) {
    HttpServer server;
    ASSERT_TRUE(server.start());
    EngineHarness h;
    qputenv("TMPDIR", h.tempDir().toUtf8());
    server.putFile("a.dat", "new a");
    WriteAll(h.targetDir() + "a.dat", "old a");
    QString text = "[update]\r\nunconditional=1\r\n[files]\r\ncount=2\r\n"
                   "[file1]\r\nurl={srv}/files/a.dat\r\ntargetdir={target}\r\n"
                   "[file2]\r\nurl={srv}/slow/8192\r\ntargetdir={target}\r\n";
    text.replace("{srv}", server.url("")).replace("{target}", h.targetDir());
    server.putFile("update.inf", text.toUtf8());
    h.engine.URL = server.url("/files/update.inf");
    // The harness's list of reports is the test's, not made for two threads.
    h.engine.OnStatus = nullptr;
    h.engine.UseWinTempDir = true;
    h.engine.UpdateUpdate = wuuSilent;
    bool done = false;
    h.engine.OnThreadUpdateDone = [&](QObject*) { done = true; };

    h.engine.DoThreadUpdate(false);
    // The second file has begun to arrive (and stalls): the first is placed already.
    const auto stalled = [&] {
        if (ReadAll(h.targetDir() + "a.dat") != "new a")
            return false;
        for (const QString& folder :
             QDir(h.tempDir()).entryList({"tessalune-update-*"}, QDir::Dirs)) {
            if (!QDir(h.tempDir() + folder).entryList({"WUPD*"}, QDir::Files).isEmpty())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(testing_support::WaitUntil(stalled, 30000));
    if (GetParam().fromOwnThread) {
        std::thread canceller([&] { h.engine.Cancel(); });
        canceller.join();
    } else {
        h.engine.Cancel();
    }
    ASSERT_TRUE(testing_support::WaitUntil([&] { return done && !h.engine.Threaded(); }, 30000));
    EXPECT_TRUE(h.engine.Cancelled());
    EXPECT_EQ(ReadAll(h.targetDir() + "a.dat"), "old a");
    EXPECT_TRUE(QDir(h.tempDir()).isEmpty()) << "nothing of the update is left";
    EXPECT_FALSE(QFileInfo::exists(h.workDir() + "/.anterior"));
    qunsetenv("TMPDIR");
}

INSTANTIATE_TEST_SUITE_P(Cancel, CancelDuringAnUpdate,
                         ::testing::Values(CancelCase{"FromTheEnginesThread", false},
                                           CancelCase{"FromAThreadOfItsOwn", true}),
                         CaseName);

} // namespace
