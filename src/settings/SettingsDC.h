// The program's settings file: window positions and the information dialog's switch,
// kept in the plain INI file controlo.dat beside the executable while the program runs.
// Each operation opens and releases the file itself, so every call sees what is on disk.
// The window code supplies its current values and applies what comes back.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace settings {

// "Unable to write to <path>" when the settings file cannot be written.
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const std::filesystem::path& file);
};

struct MainSettings {
    int left = 0;
    int top = 0;
};

struct InfoSettings {
    int left = 0;
    int top = 0;
    bool checked = false; // cbVisible: "Não mostrar no início do programa"
};

// Section Main. `current` holds the window's current position on entry and the position
// to apply on return. A missing file gives (0, 0), which is written at once.
void ReadMainSettings(const std::filesystem::path& file, MainSettings& current);
void WriteMainSettings(const std::filesystem::path& file, const MainSettings& values);

// Section Info. A missing file gives (0, 0) and an unticked box, written at once;
// a missing or unreadable Checked key ticks the box.
void ReadInfoSettings(const std::filesystem::path& file, InfoSettings& current);
void WriteInfoSettings(const std::filesystem::path& file, const InfoSettings& values);

// Section Update, key SkippedVersion: the version the person chose not to be offered again
// ("Ignorar esta versão"); empty when none. Reading never writes the file.
std::string ReadSkippedVersion(const std::filesystem::path& file);
void WriteSkippedVersion(const std::filesystem::path& file, const std::string& version);

} // namespace settings
