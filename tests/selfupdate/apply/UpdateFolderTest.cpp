// The update's own folder: fresh and private for every update, and what counts as private when
// upd is handed one.
#include "selfupdate/apply/UpdateFolder.h"
#include "support/ArchiveFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace testing_support;
using selfupdate::apply::CreateUpdateFolder;
using selfupdate::apply::IsPrivateFolder;
using selfupdate::apply::IsUpdateFolderName;

TEST(UpdateFolderTest, EachUpdateGetsAFreshPrivateFolderBelowTheTemporaryFolder) {
    TempFolder temporary;
    TempFolder program;
    ::umask(0); // a lax umask must not open the folder to others
    const QString first = CreateUpdateFolder(Q(temporary.path()), Q(program.path()));
    const QString second = CreateUpdateFolder(Q(temporary.path()), Q(program.path()));
    ::umask(022);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(Q(temporary.path()) + "/tessalune-update-"))
        << first.toStdString();
    EXPECT_TRUE(first.endsWith('/'));
    EXPECT_EQ(ModeOf(first.toStdString()), 0700u);
    EXPECT_TRUE(IsPrivateFolder(first));
    EXPECT_TRUE(IsUpdateFolderName(first));
    EXPECT_TRUE(selfupdate::apply::RemoveUpdateFolder(first));
    EXPECT_FALSE(std::filesystem::exists(first.toStdString()));
}

TEST(UpdateFolderTest, OnlyAFolderOfThisUserThatNobodyElseCanEnterIsPrivate) {
    struct Case {
        const char* name;
        std::function<std::filesystem::path(const std::filesystem::path& base)> make;
        bool isPrivate;
    };
    const Case cases[] = {
        {"0700",
         [](const auto& base) {
             ::chmod(base.c_str(), 0700);
             return base;
         },
         true},
        {"0750",
         [](const auto& base) {
             ::chmod(base.c_str(), 0750);
             return base;
         },
         false},
        {"0777",
         [](const auto& base) {
             ::chmod(base.c_str(), 0777);
             return base;
         },
         false},
        {"0701",
         [](const auto& base) {
             ::chmod(base.c_str(), 0701);
             return base;
         },
         false},
        {"a link to a private folder",
         [](const auto& base) {
             ::chmod(base.c_str(), 0700);
             std::filesystem::create_directory_symlink(base, base.string() + "-link");
             return std::filesystem::path(base.string() + "-link");
         },
         false},
        {"a file",
         [](const auto& base) {
             WriteBytes(base / "file", "x");
             ::chmod((base / "file").c_str(), 0600);
             return base / "file";
         },
         false},
        {"missing", [](const auto& base) { return base / "missing"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder base;
        const std::filesystem::path folder = c.make(base.path());
        EXPECT_EQ(IsPrivateFolder(Q(folder)), c.isPrivate);
        std::filesystem::remove(base.path().string() + "-link");
    }
}

TEST(UpdateFolderTest, OnlyTheUpdatesOwnNamesCountAsUpdateFolders) {
    EXPECT_TRUE(IsUpdateFolderName("/tmp/tessalune-update-a1B2c3/"));
    EXPECT_TRUE(IsUpdateFolderName("/tmp/tessalune-update-a1B2c3"));
    EXPECT_FALSE(IsUpdateFolderName("/root"));
    EXPECT_FALSE(IsUpdateFolderName("/tmp/tessalune-update-"));
    EXPECT_FALSE(IsUpdateFolderName("/tmp/tessalune-update-toolong/"));
}

} // namespace
