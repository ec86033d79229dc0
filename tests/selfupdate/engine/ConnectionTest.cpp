// Opening and closing connections: the dial-up policies, wucNone, and the program's own
// configuration against servers that refuse, never answer or never complete a connection.
#include "EngineHarness.h"
#include "LogMatch.h"
#include "TestServers.h"
#include "selfupdate/engine/ProgramUpdateConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace enginetest;
using namespace selfupdate;

namespace {

// An engine on a machine without a network route.
class OfflineEngine : public TUpdateEngine {
protected:
    // With no platform route the answer depends only on the URL: the cases below show a loopback
    // host still counts as connected while any other host does not.
    bool PlatformConnected() const override { return false; }
};

// Each case runs on a fresh offline harness and checks both StartConnection's result and the exact
// log lines, so a policy that changes its code or its reporting fails by name.
TEST(StartConnection, DialUpPoliciesOffline) {
    struct Case {
        const char* name;
        TUpdateType type;
        TUpdateConnect policy;
        const char* url;
        int result;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"file transfers need no connection", fileUpdate, wucNoConnect, "http://h/x", 0, {}},
        {"wucNone opens nothing",
         httpUpdate,
         wucNone,
         "http://h/x",
         0,
         {"[918] Checking for Internet connection (Status:3) (Error:0)"}},
        {"wucNoConnect gives up",
         httpUpdate,
         wucNoConnect,
         "http://h/x",
         1,
         {"[918] Checking for Internet connection (Status:3) (Error:0)"}},
        {"a loopback address counts as connected",
         httpUpdate,
         wucNoConnect,
         "http://127.0.0.1:1/x",
         0,
         {"[918] Checking for Internet connection (Status:3) (Error:0)",
          "[921] Found open Internet connection (Status:3) (Error:0)"}},
        {"an IPv6 loopback address counts as connected",
         httpUpdate,
         wucNoConnect,
         "http://[::1]:1/x",
         0,
         {"[918] Checking for Internet connection (Status:3) (Error:0)",
          "[921] Found open Internet connection (Status:3) (Error:0)"}},
        {"wucConnectPrompt cannot dial",
         httpUpdate,
         wucConnectPrompt,
         "http://h/x",
         3,
         {"[918] Checking for Internet connection (Status:3) (Error:0)",
          "[919] Prompt to open new Internet connection (Status:3) (Error:0)",
          "[953] Dialup failed (Status:3) (Error:0)"}},
        {"wucConnectPromptHangup cannot dial",
         httpUpdate,
         wucConnectPromptHangup,
         "http://h/x",
         3,
         {"[918] Checking for Internet connection (Status:3) (Error:0)",
          "[919] Prompt to open new Internet connection (Status:3) (Error:0)",
          "[953] Dialup failed (Status:3) (Error:0)"}},
        {"wucConnectSilent cannot dial",
         httpUpdate,
         wucConnectSilent,
         "http://h/x",
         3,
         {"[918] Checking for Internet connection (Status:3) (Error:0)",
          "[920] Opening Internet connection (Status:3) (Error:0)",
          "[953] Dialup failed (Status:3) (Error:0)"}},
        {"wucConnectSilentHangup cannot dial",
         httpUpdate,
         wucConnectSilentHangup,
         "http://h/x",
         3,
         {"[918] Checking for Internet connection (Status:3) (Error:0)",
          "[920] Opening Internet connection (Status:3) (Error:0)",
          "[953] Dialup failed (Status:3) (Error:0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness per case gives an empty log, so each case's lines are compared alone
        // instead of piling up after the previous case's.
        EngineHarness h(std::make_unique<OfflineEngine>());
        h.engine.UpdateType = c.type;
        h.engine.UpdateConnect = c.policy;
        h.engine.URL = c.url;
        EXPECT_EQ(h.engine.StartConnection(), c.result);
        // CompareLines is expected to give an empty QString when the two lists agree.
        EXPECT_EQ(CompareLines(c.lines, h.logLines()), QString());
    }
}

TEST(StartConnection, Ipv6LoopbackServer) {
    HttpServer server(HttpServer::Options{false, {}, {}, true});
    ASSERT_TRUE(server.start());
    server.putFile("TestWU.INF", "[update]\nunconditional=1\n[files]\ncount=1\n");
    EngineHarness h(std::make_unique<OfflineEngine>());
    h.engine.URL = server.url("/files/TestWU.INF");
    EXPECT_TRUE(h.engine.URL.startsWith("http://[::1]:"));
    // The control file is unconditional, so NewVersionAvailable is true: the offline engine still
    // connects because the host is loopback.
    EXPECT_TRUE(h.engine.NewVersionAvailable(false));
}

TEST(StartConnection, WucNoneFetchesNothing) {
    EngineHarness h;
    h.engine.UpdateConnect = wucNone;
    h.engine.URL = "http://127.0.0.1:1/wuTestWU/TestWU.INF";
    // With wucNone the whole check logs only the check line and the closed line, and no download
    // is tried.
    EXPECT_FALSE(h.engine.NewVersionAvailable(false));
    EXPECT_EQ(CompareLines({"[918] Checking for Internet connection (Status:3) (Error:0)",
                            "[949] Closed Internet connection (Status:3) (Error:0)"},
                           h.logLines()),
              QString());
    // A step called anyway finds no connection.
    EngineHarness direct;
    // A second engine calls the steps one by one: StartConnection returns 0 but leaves HintConnect
    // null, so GetControlFile fails with 4 after logging the download, file-not-found and
    // control-file-not-found lines.
    direct.engine.UpdateConnect = wucNone;
    direct.engine.URL = h.engine.URL;
    ASSERT_EQ(direct.engine.StartConnection(), 0);
    EXPECT_EQ(direct.engine.HintConnect(), nullptr);
    EXPECT_EQ(direct.engine.GetControlFile(), 4);
    EXPECT_EQ(CompareLines({"[918] Checking for Internet connection (Status:3) (Error:0)",
                            "[915] Download : http://127.0.0.1:1/wuTestWU/TestWU.INF (Status:3) "
                            "(Error:0)",
                            "[917] File not found : http://127.0.0.1:1/wuTestWU/TestWU.INF "
                            "(Status:2) (Error:1)",
                            "[925] Update control file not found (Status:2) (Error:0)"},
                           direct.logLines()),
              QString());
}

// The start-up check must answer "no update" promptly whatever the server does; the test's
// own time limit (ctest TIMEOUT) catches a check that hangs.
TEST(ProgramConfiguration, UnresponsiveServersGiveNoUpdate) {
    // One server per failure mode: a refused port, a listener that accepts but never replies, and
    // one whose backlog is full so the connection never completes.
    RefusingPort refusing;
    SilentListener silent;
    FullBacklogListener full;
    struct Case {
        const char* name;
        int port;
        const char* error;
    };
    const Case cases[] = {
        {"refused", refusing.port(), "Couldn't connect to server (Status:1) (Error:7)"},
        {"accepted, never answered", silent.port(), "Timeout was reached (Status:1) (Error:28)"},
        {"connection never completed", full.port(), "Timeout was reached (Status:1) (Error:28)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        // The program's configuration turns logging off (the last test checks this), so it is
        // turned back on to compare the log, and the URL is set afterwards so it points at the
        // failing port.
        ApplyProgramUpdateConfig(h.engine);
        h.engine.Logging = true;
        h.engine.URL = QString("http://127.0.0.1:%1/wuTestWU/TestWU.INF").arg(c.port);
        EXPECT_FALSE(h.engine.NewVersionAvailable(false));
        // Substitute fills {url} and {error}, so the refused case expects error 7 and both timeout
        // cases expect error 28; the closed line is expected twice.
        const QStringList expected = Substitute(
            {"[918] Checking for Internet connection (Status:3) (Error:0)",
             "[921] Found open Internet connection (Status:3) (Error:0)",
             "[915] Download : {url} (Status:3) (Error:0)", "[976] System error : {error}",
             "[917] File not found : {url} (Status:2) (Error:1)",
             "[925] Update control file not found (Status:2) (Error:0)",
             "[949] Closed Internet connection (Status:3) (Error:0)",
             "[949] Closed Internet connection (Status:3) (Error:0)"},
            {{"url", h.engine.URL}, {"error", c.error}});
        EXPECT_EQ(CompareLines(expected, h.logLines()), QString());
    }
}

// Order of precedence: unset falls back to the built-in address, a non-empty value is used as
// given, and an empty value also falls back.
TEST(ProgramConfiguration, AddressComesFromTheEnvironmentWhenSet) {
    ::unsetenv("TESSALUNE_UPDATE_URL");
    EXPECT_EQ(ProgramControlFileUrl(), BuiltInControlFileUrl());
    EXPECT_TRUE(BuiltInControlFileUrl().endsWith("/wuTestWU/TestWU.INF"));
    ::setenv("TESSALUNE_UPDATE_URL", "http://127.0.0.1:9/other/TestWU.INF", 1);
    EXPECT_EQ(ProgramControlFileUrl(), QString("http://127.0.0.1:9/other/TestWU.INF"));
    ::setenv("TESSALUNE_UPDATE_URL", "", 1);
    EXPECT_EQ(ProgramControlFileUrl(), BuiltInControlFileUrl());
    ::unsetenv("TESSALUNE_UPDATE_URL");

    // A plain engine given the program configuration gets the built-in URL, HTTP updates, positive
    // connect and receive timeouts, and logging off.
    TUpdateEngine engine;
    ApplyProgramUpdateConfig(engine);
    EXPECT_EQ(engine.URL, BuiltInControlFileUrl());
    EXPECT_EQ(engine.UpdateType, httpUpdate);
    EXPECT_GT(engine.TimeOut, 0);
    EXPECT_GT(engine.ReceiveTimeOut, 0);
    EXPECT_FALSE(engine.Logging);
}

TEST(StopConnection, ErrorWithoutAPlatformErrorReportsNothing) {
    EngineHarness h;
    // With no platform error pending, Error() writes nothing to the log.
    h.engine.Error();
    EXPECT_EQ(h.logLines(), QStringList());
    // StopConnection returns 0 and logs the closed line even though no connection was started.
    EXPECT_EQ(h.engine.StopConnection(), 0);
    EXPECT_EQ(h.logLines(), QStringList{"[949] Closed Internet connection (Status:3) (Error:0)"});
}

} // namespace
