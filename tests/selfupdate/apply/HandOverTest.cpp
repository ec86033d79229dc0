// The hand-over file and the updater's command line.
#include "selfupdate/apply/HandOver.h"
#include "support/ArchiveFiles.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using selfupdate::apply::TakeHandOverLogName;
using selfupdate::apply::UpdaterArguments;
using selfupdate::apply::UpdaterHandOver;
using selfupdate::apply::UpdaterParameters;
using selfupdate::apply::WriteHandOverFile;

TEST(UpdaterParametersTest, TheDescribedCommandLine) {
    const struct {
        UpdaterHandOver handOver;
        const char* parameters;
        QStringList arguments;
    } cases[] = {
        {{4242, false, "/opt/my app/tessalune", "/opt/my app", true, "", "/tmp/", "tessalune"},
         R"(4242 X "/opt/my app/tessalune" " " "/tmp/" tessalune)",
         {"4242", "X", "/opt/my app/tessalune", " ", "/tmp/", "tessalune"}},
        {{7, true, "tessalune", "/opt/t", true, "-a -b", "/tmp", "a_NEW b_NEW"},
         R"(7 L /opt/t/tessalune "-a -b" "/tmp/" a_NEW b_NEW)",
         {"7", "L", "/opt/t/tessalune", "-a -b", "/tmp/", "a_NEW", "b_NEW"}},
        {{7, false, "/opt/t/tessalune", "/x", false, "single", "/tmp/", "a"},
         R"(7 X null single "/tmp/" a)",
         {"7", "X", "null", "single", "/tmp/", "a"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdaterParameters(c.handOver), QString::fromUtf8(c.parameters));
        EXPECT_EQ(UpdaterArguments(c.handOver), c.arguments);
    }
}

TEST(HandOverFileTest, WrittenByTheEngineTakenByTheUpdater) {
    TempFolder docs;
    WriteBytes(docs / "WUPDATE.INI", "[OTHER]\r\nKEY=kept\r\n");
    ASSERT_TRUE(WriteHandOverFile(Q(docs.path()), QStringLiteral("{APP}\\upd log.txt")));
    const std::string written = ReadBytes(docs / "WUPDATE.INI");
    EXPECT_NE(written.find("KEY=kept"), std::string::npos);
    EXPECT_NE(written.find("[CONFIG]\r\nLOGFILENAME={APP}\\upd log.txt\r\n"), std::string::npos);
    EXPECT_EQ(TakeHandOverLogName(Q(docs.path())), QStringLiteral("{APP}\\upd log.txt"));
    EXPECT_FALSE(std::filesystem::exists(docs / "WUPDATE.INI"));
    EXPECT_EQ(TakeHandOverLogName(Q(docs.path())), QStringLiteral("WUPDATE.LOG"));
    WriteBytes(docs / "WUPDATE.INI", "[config]\nlogfilename=\n");
    EXPECT_EQ(TakeHandOverLogName(Q(docs.path())), QStringLiteral("WUPDATE.LOG"));
}

} // namespace

// The files the engine replaced (or created) itself reach the updater in order; a later
// hand-over with fewer leaves none of the earlier ones to be undone by mistake.
TEST(HandOverFileTest, KeptFilesOfTheEngineReachTheUpdater) {
    using selfupdate::apply::KeptByEngine;
    using selfupdate::apply::TakeHandOver;
    TempFolder docs;
    const QString folder = Q(docs.path());
    const std::vector<KeptByEngine> kept{{"/opt/t/tabela.dat", "/tmp/.k/1"},
                                         {"/opt/t/dados novos/novo.dat", ""},
                                         {"/opt/t/ação.txt", "/tmp/.k/3"}};
    ASSERT_TRUE(WriteHandOverFile(folder, "WUPDATE.LOG", {}, {}, kept));
    const auto taken = TakeHandOver(folder).kept;
    ASSERT_EQ(taken.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(taken[i].target, kept[i].target);
        EXPECT_EQ(taken[i].kept, kept[i].kept);
    }

    ASSERT_TRUE(WriteHandOverFile(folder, "WUPDATE.LOG", {}, {}, kept));
    ASSERT_TRUE(WriteHandOverFile(folder, "WUPDATE.LOG", {}, {}, {kept[0]}));
    EXPECT_EQ(TakeHandOver(folder).kept.size(), 1u);
    ASSERT_TRUE(WriteHandOverFile(folder, "WUPDATE.LOG", {}, {}, kept));
    ASSERT_TRUE(WriteHandOverFile(folder, "WUPDATE.LOG"));
    EXPECT_TRUE(TakeHandOver(folder).kept.empty());
}
