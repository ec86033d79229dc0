/*
 * Edits INI text held as one byte string. Every query splits it afresh into Line offsets, finds
 * the first matching "[section]" header and scans key lines until the next header. Writes patch
 * the string in place, so unparsable lines and the existing line ends stay as they were.
 * ParseInteger supplies ReadInteger's decimal and "0x" forms.
 */
#include "settings/IniFile.h"

#include <array>
#include <charconv>
#include <fstream>
#include <limits>

namespace settings {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// The name inside "[name]" when the line is a section header.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    // A header without "]" still counts: find gives npos and substr keeps the rest, so "[Main"
    // names "Main".
    const auto close = line.find(']');
    return Trim(line.substr(0, close));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> SplitKeyLine(std::string_view line) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    // The value keeps any further "=": "a=b=c" gives key "a" and value "b=c".
    return KeyLine{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

std::optional<int> ParseHex(std::string_view digits) {
    std::uint32_t value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, 16);
    // from_chars for an unsigned type takes no sign, so "0x-1" fails; more than eight hex digits
    // overflow and fail too.
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return static_cast<int>(value); // a 32-bit pattern: 0xFFFFFFFF reads as -1
}

std::optional<int> ParseDecimal(std::string_view text) {
    // std::from_chars accepts "-" but not "+", so a leading plus is removed here. "+-5" is refused
    // rather than read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    // Trailing text fails the whole value ("12px" gives nullopt), as does a number outside int.
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<int> ParseInteger(std::string_view text) {
    text = Trim(text);
    // Longer than two so that "0x" alone goes to the decimal reader, which stops after "0" and
    // gives nullopt.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        return ParseHex(text.substr(2));
    }
    return ParseDecimal(text);
}

IniFile::IniFile(std::string_view bytes) : bytes_(bytes) {}

std::optional<IniFile> IniFile::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // istream::read turns a failed read (a folder, an I/O error) into badbit.
    std::string bytes;
    std::array<char, 4096> block{};
    // The final partial block fails the read but leaves its bytes in gcount, so the loop runs once
    // more for them. It stops once gcount is zero.
    while (in.read(block.data(), block.size()) || in.gcount() > 0) {
        bytes.append(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        return std::nullopt;
    }
    return IniFile(bytes);
}

std::vector<IniFile::Line> IniFile::SplitLines() const {
    std::vector<Line> lines;
    std::size_t begin = 0;
    // Text after the last newline is a line of its own, and a file ending in a newline gives no
    // empty last line. "a\r\nb" gives (begin, length, end) = (0,1,3) and (3,1,4).
    while (begin < bytes_.size()) {
        const auto newline = bytes_.find('\n', begin);
        Line line;
        line.begin = begin;
        if (newline == std::string::npos) {
            line.length = bytes_.size() - begin;
            line.end = bytes_.size();
        } else {
            line.length = newline - begin;
            // Only a CR directly before the LF leaves the length; end still counts it, so a
            // replaced value keeps its CR LF.
            if (line.length > 0 && bytes_[newline - 1] == '\r') {
                --line.length;
            }
            line.end = newline + 1;
        }
        lines.push_back(line);
        begin = line.end;
    }
    return lines;
}

std::string_view IniFile::Text(const Line& line) const {
    return std::string_view(bytes_).substr(line.begin, line.length);
}

std::optional<std::size_t> IniFile::FindSection(const std::vector<Line>& lines,
                                                std::string_view section) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(Text(lines[i]));
        // The first matching header wins, and among its keys the first match does too; later
        // duplicates are never read or written.
        if (name && SameName(*name, section)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::ReadString(std::string_view section,
                                               std::string_view key) const {
    const auto lines = SplitLines();
    const auto header = FindSection(lines, section);
    if (!header) {
        return std::nullopt;
    }
    for (std::size_t i = *header + 1; i < lines.size(); ++i) {
        const auto text = Text(lines[i]);
        if (SectionName(text)) {
            break;
        }
        const auto entry = SplitKeyLine(text);
        if (entry && SameName(entry->key, key)) {
            return std::string(entry->value);
        }
    }
    return std::nullopt;
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
    const auto text = ReadString(section, key);
    if (!text) {
        return fallback;
    }
    return ParseInteger(*text).value_or(fallback);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string entry = std::string(key) + "=" + std::string(value);
    const auto lines = SplitLines();
    const auto header = FindSection(lines, section);
    if (!header) {
        // Starts the new header on its own line when the file ends without a newline.
        if (!bytes_.empty() && bytes_.back() != '\n') {
            bytes_ += "\r\n";
        }
        bytes_ += "[" + std::string(section) + "]\r\n" + entry + "\r\n";
        return;
    }
    // Replace the key in place, or remember the section's last non-blank line to add after.
    std::size_t last = *header;
    for (std::size_t i = *header + 1; i < lines.size(); ++i) {
        const auto text = Text(lines[i]);
        if (SectionName(text)) {
            break;
        }
        const auto found = SplitKeyLine(text);
        if (found && SameName(found->key, key)) {
            bytes_.replace(lines[i].begin, lines[i].length, entry);
            return;
        }
        if (!Trim(text).empty()) {
            last = i;
        }
    }
    const Line& after = lines[last];
    const bool terminated = after.end > after.begin + after.length;
    bytes_.insert(after.end, (terminated ? "" : "\r\n") + entry + "\r\n");
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

} // namespace settings
