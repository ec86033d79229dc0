#include "selfupdate/check/InstallationFiles.h"

#include "settings/SettingsFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace selfupdate {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// Files an installation writes under fixed names (lower case): the update state as it is kept
// in the configuration folder, and the engine's hand-over file.
constexpr std::array<std::string_view, 2> kStateFiles = {"tessalune-update.ini", "wupdate.ini"};

// "_NEW" copies an update left, its "WUPD*.tmp" downloads and other temporary files, logs
// ("WUPDATE.LOG" among them) and locks.
bool IsLeftOver(const std::string& name) {
    return EndsWith(name, "_new") || EndsWith(name, ".tmp") || EndsWith(name, ".log") ||
           EndsWith(name, ".lock");
}

} // namespace

bool IsProgramSettingsFile(std::string_view fileName) {
    const settings::SettingsPaths paths = settings::PathsBeside({});
    const std::string name = Lower(fileName);
    return name == Lower(paths.encrypted.filename().string()) ||
           name == Lower(paths.plain.filename().string());
}

bool IsPerInstallationFile(std::string_view relativePath) {
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        std::size_t end = relativePath.find('/', start);
        if (end == std::string_view::npos)
            end = relativePath.size();
        if (StartsWith(relativePath.substr(start, end - start), "."))
            return true;
        start = end + 1;
    }
    const std::string_view fileName = relativePath.substr(relativePath.rfind('/') + 1);
    const std::string name = Lower(fileName);
    return IsProgramSettingsFile(fileName) ||
           std::find(kStateFiles.begin(), kStateFiles.end(), name) != kStateFiles.end() ||
           IsLeftOver(name);
}

} // namespace selfupdate
