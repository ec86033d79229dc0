// The one INI reader and writer of the program, for the settings file, update control files
// and the local update state: "[Section]" header lines and "key=value" lines, in the form the
// platform's private-profile functions write (CR LF line ends; LF and a lone CR are read too).
//
// Reading: section and key names compare without regard to ASCII case, blanks (text/Blanks.h)
// around names and values are trimmed, lines starting with ";" are comments, text after a
// section's closing bracket is ignored, keys before the first section and lines without "=" are
// ignored. Of a section written twice only the first block is read; the first value of a key wins.
//
// The document is indexed once when it is made, so any number of lookups in a large file stay
// cheap; the index holds offsets into the bytes, a few bytes per line.
//
// Writing keeps every other byte as it was (a settings file decrypted under the wrong key is
// binary garbage, and a write must not lose it): an existing key is replaced in place, a new key
// goes after the last line of its section, a new section at the end. Added lines end as the
// document's first line does; in a document without line ends, as SetNewLineEnd says (CR LF).
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ini {

class IniFile {
public:
    // An empty document.
    IniFile() : IniFile(std::string()) {}
    // Parses raw file bytes (at most 4 GiB).
    explicit IniFile(std::string bytes);

    // Loads `file`; nullopt when it is missing, cannot be read, is not a regular file or is
    // larger than `maxBytes`.
    static std::optional<IniFile> Load(const std::filesystem::path& file,
                                       std::uintmax_t maxBytes = kDefaultMaxBytes);
    static constexpr std::uintmax_t kDefaultMaxBytes = std::numeric_limits<std::uint32_t>::max();

    // The value of `key` in `section` as written, trimmed of blanks; nullopt when absent.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
    // The value read as an integer (see ParseInteger); `fallback` when absent or unreadable.
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;

    bool HasSection(std::string_view section) const;
    // Section names and the keys of one section, as first written, in file order.
    std::vector<std::string_view> SectionNames() const;
    std::vector<std::string_view> Keys(std::string_view section) const;

    // Sets `key` in `section`: replaces the value of an existing key in place, otherwise
    // appends the key to its section, or a new section with the key to the document.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    // The line end of lines added to a document that has none yet.
    void SetNewLineEnd(std::string_view lineEnd) { newLineEnd_ = lineEnd; }

    // The document as file bytes.
    const std::string& Bytes() const { return bytes_; }

private:
    struct Span {
        std::uint32_t begin = 0;
        std::uint32_t length = 0;
    };
    struct Entry {
        std::uint32_t section = 0;
        Span key;
    };

    void Index();
    std::string_view LineEnd() const;
    std::optional<std::uint32_t> FindSectionIndex(std::string_view section) const;
    std::string_view Text(Span span) const;
    void InsertSection(std::string_view name);
    void InsertEntry(std::uint32_t section, Span key);
    std::string_view ValueAfter(Span key) const;

    std::string bytes_;
    std::string_view newLineEnd_ = "\r\n";
    std::vector<Span> sections_; // names as first written
    std::vector<Entry> entries_; // first occurrence of each key of each section, in file order
    // Open-addressing tables of index + 1 (0 = free slot), sized to a power of two.
    std::vector<std::uint32_t> sectionSlots_;
    std::vector<std::uint32_t> entrySlots_;
};

// Reads an integer the way the settings reader does: optional blanks and sign, decimal
// digits; a text longer than two characters starting with "0x" or "0X" is hexadecimal
// (up to eight digits, taken as a 32-bit pattern). Anything else gives nullopt.
std::optional<int> ParseInteger(std::string_view text);

} // namespace ini
