#include "settings/SettingsDC.h"

#include "ini/IniFile.h"
#include "placing/ReplacingFile.h"
#include "settings/ReadOnlySettings.h"
#include "settings/SettingsFiles.h"

#include <system_error>

namespace settings {
namespace {

using ini::IniFile;

constexpr std::string_view kMain = "Main";
constexpr std::string_view kInfo = "Info";
constexpr std::string_view kLeft = "Left";
constexpr std::string_view kTop = "Top";
constexpr std::string_view kChecked = "Checked";

// A missing Checked key ticks the box, so a file without an Info section keeps the
// information dialog from showing at start-up.
constexpr int kCheckedDefault = 1;

bool Exists(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::exists(file, ignored);
}

void Save(const std::filesystem::path& file, const IniFile& ini) {
    try {
        placing::ReplacingFile out(file, placing::ModeReplacing(file, 0666));
        out.Write(ini.Bytes());
        out.Commit();
    } catch (const std::system_error&) {
        throw WriteError(file);
    }
}

// Every call sees the file as it is on disk; unreadable content reads as absent keys.
IniFile LoadForReading(const std::filesystem::path& file) {
    return IniFile::Load(file).value_or(IniFile());
}

// What a read sees: the file on disk; in a read-only run, when it is missing, the encrypted
// file beside it as the next start would restore it. Nothing when neither exists.
std::optional<IniFile> SettingsForReading(const std::filesystem::path& file) {
    if (Exists(file)) {
        return LoadForReading(file);
    }
    if (!SettingsAreReadOnly()) {
        return std::nullopt;
    }
    std::optional<std::string> plain = DecryptInMemory(PathsBeside(file.parent_path()).encrypted);
    if (!plain) {
        return std::nullopt;
    }
    return IniFile(std::move(*plain));
}

// Each write reads the file afresh so that whatever else it holds is kept; a file that
// exists but cannot be read is never replaced, since that would lose its content. A file that
// already holds the values is left as it is: the information dialog destroyed unchanged at
// every start would otherwise rewrite, and wait for the disk, before the window shows.
template <typename Change>
void Update(const std::filesystem::path& file, Change change) {
    if (SettingsAreReadOnly()) {
        return;
    }
    auto ini = IniFile::Load(file);
    const bool loaded = ini.has_value();
    if (!ini) {
        if (Exists(file)) {
            throw WriteError(file);
        }
        ini.emplace();
    }
    const std::string before = ini->Bytes();
    change(*ini);
    if (loaded && ini->Bytes() == before) {
        return;
    }
    Save(file, *ini);
}

} // namespace

WriteError::WriteError(const std::filesystem::path& file)
    : std::runtime_error("Unable to write to " + file.string()) {}

void ReadMainSettings(const std::filesystem::path& file, MainSettings& current) {
    const std::optional<IniFile> ini = SettingsForReading(file);
    if (!ini) {
        current = MainSettings{};
        WriteMainSettings(file, current);
        return;
    }
    current.left = ini->ReadInteger(kMain, kLeft, current.left);
    current.top = ini->ReadInteger(kMain, kTop, current.top);
}

void WriteMainSettings(const std::filesystem::path& file, const MainSettings& values) {
    Update(file, [&](IniFile& ini) {
        ini.WriteInteger(kMain, kLeft, values.left);
        ini.WriteInteger(kMain, kTop, values.top);
    });
}

void ReadInfoSettings(const std::filesystem::path& file, InfoSettings& current) {
    const std::optional<IniFile> ini = SettingsForReading(file);
    if (!ini) {
        current = InfoSettings{};
        WriteInfoSettings(file, current);
        return;
    }
    current.left = ini->ReadInteger(kInfo, kLeft, current.left);
    current.top = ini->ReadInteger(kInfo, kTop, current.top);
    current.checked = ini->ReadInteger(kInfo, kChecked, kCheckedDefault) == 1;
}

void WriteInfoSettings(const std::filesystem::path& file, const InfoSettings& values) {
    Update(file, [&](IniFile& ini) {
        ini.WriteInteger(kInfo, kLeft, values.left);
        ini.WriteInteger(kInfo, kTop, values.top);
        ini.WriteInteger(kInfo, kChecked, values.checked ? 1 : 0);
    });
}

std::string ReadSkippedVersion(const std::filesystem::path& file) {
    const std::optional<IniFile> ini = SettingsForReading(file);
    if (!ini)
        return {};
    return ini->ReadString("Update", "SkippedVersion").value_or(std::string());
}

void WriteSkippedVersion(const std::filesystem::path& file, const std::string& version) {
    Update(file, [&](IniFile& ini) { ini.WriteString("Update", "SkippedVersion", version); });
}

} // namespace settings
