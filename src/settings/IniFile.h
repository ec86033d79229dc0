// A small reader/writer for INI files in the form the platform's private-profile functions
// write: "[Section]" header lines and "key=value" lines, CR LF line ends, sections and keys
// kept in the order in which they were first written, an existing key replaced in place.
// Section and key names are compared without regard to ASCII case.
//
// The file may hold any bytes (a settings file decrypted under the wrong key is binary
// garbage): lines that are neither a header nor a key line are kept untouched, so a write
// never loses what was there before.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

class IniFile {
public:
    // An empty document.
    IniFile() = default;
    // Parses raw file bytes.
    explicit IniFile(std::string_view bytes);

    // Loads `file`; nullopt when it is missing or cannot be read.
    static std::optional<IniFile> Load(const std::filesystem::path& file);

    // The value of `key` in `section`, trimmed of blanks; nullopt when absent.
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
    // The value read as an integer (see ParseInteger); `fallback` when absent or unreadable.
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;

    // Sets `key` in `section`: replaces the value of an existing key in place, otherwise
    // appends the key to its section, or a new section with the key to the document.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);

    // The document as file bytes.
    const std::string& Bytes() const { return bytes_; }

private:
    struct Line {
        std::size_t begin = 0;  // offset of the line's first byte
        std::size_t length = 0; // without its line end
        std::size_t end = 0;    // offset after the line end
    };
    std::vector<Line> SplitLines() const;
    std::optional<std::size_t> FindSection(const std::vector<Line>& lines,
                                           std::string_view section) const;
    std::string_view Text(const Line& line) const;

    std::string bytes_;
};

// Reads an integer the way the settings reader does: optional blanks and sign, decimal
// digits; a text longer than two characters starting with "0x" or "0X" is hexadecimal
// (up to eight digits, taken as a 32-bit pattern). Anything else gives nullopt.
std::optional<int> ParseInteger(std::string_view text);

} // namespace settings
