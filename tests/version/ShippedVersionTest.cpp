// Every executable we ship answers with the project's version, so an update can compare any of
// them with the version a control file announces.
#include "version/VersionRecord.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ShippedExecutables() {
    std::vector<std::string> paths;
    std::istringstream list(TESSALUNE_SHIPPED);
    for (std::string path; std::getline(list, path, ':');) {
        if (!path.empty()) {
            paths.push_back(path);
        }
    }
    return paths;
}

TEST(ShippedVersionTest, EveryExecutableCarriesTheProjectVersion) {
    const version::tfvi expected{TESSALUNE_DEFAULT_VERSION_MS, TESSALUNE_DEFAULT_VERSION_LS};
    const auto paths = ShippedExecutables();
    ASSERT_GE(paths.size(), 3u);
    for (const std::string& path : paths) {
        const version::tfvi found = version::ReadFileVersion(path);
        EXPECT_EQ(found.versionms, expected.versionms) << path;
        EXPECT_EQ(found.versionls, expected.versionls) << path;
    }
}

} // namespace
