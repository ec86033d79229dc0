/*
 * Keeps the document's bytes whole and lets Index scan them once, recording each section's name
 * and each key's first occurrence as 32-bit offsets. These go into two open-addressing hash
 * tables. A lookup hashes the lower-cased name, probes linearly and reads the value straight from
 * the bytes after the key's "=". A write splices text into the bytes and then re-runs Index,
 * because every stored offset may have moved. ParseInteger is the number reader behind
 * ReadInteger.
 */
#include "ini/IniFile.h"

#include "ini/LineScan.h"

#include <charconv>
#include <fstream>
#include <system_error>

namespace ini {
namespace {

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when both names have equal length and match byte for byte after folding A–Z; every other
// byte, non-ASCII included, must be identical.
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

// FNV-1a over the lower-cased name, seeded with the section for keys.
std::uint64_t NameHash(std::string_view name, std::uint64_t seed) {
    // Seed 0 leaves the plain FNV-1a offset basis, used for section names; keys pass section index
    // + 1, so the same key text in sections 0 and 1 starts from different bases.
    std::uint64_t hash = 1469598103934665603ull ^ (seed * 0x9E3779B97F4A7C15ull);
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(AsciiLower(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

// Finds the slot holding an item equal to the one looked for, or the free slot where it would
// go. `slots` has a power-of-two size and is never full.
template <typename Equal>
std::size_t Probe(const std::vector<std::uint32_t>& slots, std::uint64_t hash, Equal equal) {
    // Tables are kept at most half full, so a free slot always exists and the walk ends; the mask
    // wraps it, e.g. with 16 slots a hash ending in 0x1F starts at slot 15 and then goes to slot
    // 0.
    const std::size_t mask = slots.size() - 1;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    while (slots[at] != 0 && !equal(slots[at] - 1)) {
        at = (at + 1) & mask;
    }
    return at;
}

std::optional<int> ParseHex(std::string_view digits) {
    std::uint32_t value = 0;
    const auto* end = digits.data() + digits.size();
    // Here from_chars takes neither a sign nor a "0x"; more than eight significant digits overflow
    // the 32-bit value and give an error, and trailing text leaves stop short of end.
    const auto [stop, error] = std::from_chars(digits.data(), end, value, 16);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return static_cast<int>(value); // a 32-bit pattern: 0xFFFFFFFF reads as -1
}

std::optional<int> ParseDecimal(std::string_view text) {
    // from_chars accepts a leading '-' but not '+', so '+' is dropped first; "+-5" is refused
    // because after the drop it would read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto* end = text.data() + text.size();
    // A number outside int's range gives result_out_of_range and so nullopt, never a clamped
    // value.
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<int> ParseInteger(std::string_view text) {
    text = TrimBlanks(text);
    // At least one digit must follow the prefix: "0x" alone falls through to decimal and fails,
    // "0x1F" gives 31.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        return ParseHex(text.substr(2));
    }
    return ParseDecimal(text);
}

IniFile::IniFile(std::string bytes) : bytes_(std::move(bytes)) {
    if (bytes_.size() > std::numeric_limits<std::uint32_t>::max()) {
        bytes_.clear(); // offsets are 32-bit; no INI file of ours comes near this
    }
    // Index runs even on cleared bytes, so oversized input yields an empty document rather than a
    // partial one.
    Index();
}

std::optional<IniFile> IniFile::Load(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    // Only a regular file: a device or a FIFO would never end, a folder has no bytes.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(file, error);
    // The default cap applies even when the caller allows more, so a loaded file never reaches the
    // constructor's 4 GiB clear.
    if (error || size > maxBytes || size > kDefaultMaxBytes) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (in.bad()) {
        return std::nullopt;
    }
    // gcount shrinks the buffer when the file got shorter between file_size and the read, so no
    // trailing NUL bytes are indexed.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return IniFile(std::move(bytes));
}

std::string_view IniFile::Text(Span span) const {
    return std::string_view(bytes_).substr(span.begin, span.length);
}

void IniFile::Index() {
    sections_.clear();
    entries_.clear();
    sectionSlots_.assign(16, 0);
    entrySlots_.assign(16, 0);
    // Index of the section whose keys are being recorded; empty before the first header, so keys
    // there are skipped.
    std::optional<std::uint32_t> current;
    const std::string_view all(bytes_);
    ForEachLine(all, [&](const Line& line) {
        const std::string_view text = TrimBlanks(all.substr(line.begin, line.length));
        // Trimmed views still point into bytes_, so pointer difference gives the offset: key
        // "name" after two blanks on a line starting at 40 becomes Span{42, 4}.
        const auto offset = [&](std::string_view part) {
            return Span{static_cast<std::uint32_t>(part.data() - all.data()),
                        static_cast<std::uint32_t>(part.size())};
        };
        if (const auto name = SectionHeaderName(text)) {
            // A section written twice counts once: its later blocks are not read.
            current.reset();
            if (!FindSectionIndex(*name)) {
                InsertSection(*name);
                current = static_cast<std::uint32_t>(sections_.size() - 1);
            }
            return;
        }
        const auto entry = SplitKeyLine(text);
        // Lines like "=x" with an empty key are not indexed, nor are comments or lines without
        // "=".
        if (current && entry && !entry->key.empty()) {
            InsertEntry(*current, offset(entry->key));
        }
    });
}

std::optional<std::uint32_t> IniFile::FindSectionIndex(std::string_view section) const {
    // The match test compares the stored name text case-insensitively, so "[Main]" is found by
    // "main".
    const std::size_t at = Probe(sectionSlots_, NameHash(section, 0), [&](std::uint32_t index) {
        return SameName(Text(sections_[index]), section);
    });
    if (sectionSlots_[at] == 0) {
        return std::nullopt;
    }
    return sectionSlots_[at] - 1;
}

void IniFile::InsertSection(std::string_view name) {
    sections_.push_back(Span{static_cast<std::uint32_t>(name.data() - bytes_.data()),
                             static_cast<std::uint32_t>(name.size())});
    // Keeps the table at most half full: the ninth section in 16 slots (18 > 16) doubles it to 32
    // and reinserts all sections, the new one included, so no separate insert follows.
    if (sections_.size() * 2 > sectionSlots_.size()) {
        sectionSlots_.assign(sectionSlots_.size() * 2, 0);
        for (std::uint32_t i = 0; i < sections_.size(); ++i) {
            // The equality test always says no, so Probe returns the first free slot; no duplicate
            // can arise, as callers insert only names FindSectionIndex did not find.
            sectionSlots_[Probe(sectionSlots_, NameHash(Text(sections_[i]), 0),
                                [](std::uint32_t) { return false; })] = i + 1;
        }
        return;
    }
    const std::size_t at =
        Probe(sectionSlots_, NameHash(name, 0), [](std::uint32_t) { return false; });
    // Slots hold index + 1, and the new section's index is size − 1, so the slot gets size.
    sectionSlots_[at] = static_cast<std::uint32_t>(sections_.size());
}

void IniFile::InsertEntry(std::uint32_t section, Span key) {
    // Rehashing recomputes each hash from the stored key text and section with the same seed Find
    // uses, so lookups keep matching after growth.
    const auto hashOf = [&](const Entry& e) { return NameHash(Text(e.key), e.section + 1ull); };
    const std::string_view keyText = Text(key);
    const std::size_t at =
        Probe(entrySlots_, NameHash(keyText, section + 1ull), [&](std::uint32_t index) {
            return entries_[index].section == section &&
                   SameName(Text(entries_[index].key), keyText);
        });
    if (entrySlots_[at] != 0) {
        return; // the first value wins
    }
    entries_.push_back(Entry{section, key});
    // Same half-load rule as InsertSection.
    if (entries_.size() * 2 > entrySlots_.size()) {
        entrySlots_.assign(entrySlots_.size() * 2, 0);
        for (std::uint32_t i = 0; i < entries_.size(); ++i) {
            entrySlots_[Probe(entrySlots_, hashOf(entries_[i]),
                              [](std::uint32_t) { return false; })] = i + 1;
        }
        return;
    }
    entrySlots_[at] = static_cast<std::uint32_t>(entries_.size());
}

// The value is not stored in the index: it is the rest of the key's line after the "=".
std::string_view IniFile::ValueAfter(Span key) const {
    const std::string_view all(bytes_);
    // The key was indexed from text before its line's first "=", with only blanks between, so the
    // first "=" after the key's end is that line's separator.
    const std::size_t equals = all.find('=', key.begin + key.length);
    const std::size_t lineEnd = all.find_first_of("\r\n", equals);
    // A last line without a line end runs to the document's end: "a=1" as the final bytes yields
    // "1".
    const std::size_t end = lineEnd == std::string_view::npos ? all.size() : lineEnd;
    return TrimBlanks(all.substr(equals + 1, end - equals - 1));
}

std::optional<std::string_view> IniFile::Find(std::string_view section,
                                              std::string_view key) const {
    const auto index = FindSectionIndex(section);
    if (!index) {
        return std::nullopt;
    }
    const std::size_t at =
        Probe(entrySlots_, NameHash(key, *index + 1ull), [&](std::uint32_t entry) {
            return entries_[entry].section == *index && SameName(Text(entries_[entry].key), key);
        });
    if (entrySlots_[at] == 0) {
        return std::nullopt;
    }
    return ValueAfter(entries_[entrySlots_[at] - 1].key);
}

std::optional<std::string> IniFile::ReadString(std::string_view section,
                                               std::string_view key) const {
    const auto value = Find(section, key);
    if (!value) {
        return std::nullopt;
    }
    return std::string(*value);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
    const auto text = Find(section, key);
    if (!text) {
        return fallback;
    }
    // A value that is present but unreadable, such as "12abc", also yields the fallback.
    return ParseInteger(*text).value_or(fallback);
}

bool IniFile::HasSection(std::string_view section) const {
    return FindSectionIndex(section).has_value();
}

std::vector<std::string_view> IniFile::SectionNames() const {
    std::vector<std::string_view> names;
    names.reserve(sections_.size());
    for (const Span& span : sections_) {
        names.push_back(Text(span));
    }
    return names;
}

std::vector<std::string_view> IniFile::Keys(std::string_view section) const {
    std::vector<std::string_view> keys;
    const auto index = FindSectionIndex(section);
    if (!index) {
        return keys;
    }
    // entries_ is in file order, so one pass gives the section's keys as first written.
    for (const Entry& entry : entries_) {
        if (entry.section == *index) {
            keys.push_back(Text(entry.key));
        }
    }
    return keys;
}

// Only the first line end decides: "a\r\nb\n" gives CR LF, a lone CR as the last byte gives CR,
// and a document without line ends uses the SetNewLineEnd value.
std::string_view IniFile::LineEnd() const {
    const auto first = bytes_.find_first_of("\r\n");
    if (first == std::string::npos) {
        return newLineEnd_;
    }
    if (bytes_[first] == '\n') {
        return "\n";
    }
    return first + 1 < bytes_.size() && bytes_[first + 1] == '\n' ? "\r\n" : "\r";
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string entry = std::string(key) + "=" + std::string(value);
    // Taken before the bytes change, since LineEnd reads bytes_.
    const std::string eol(LineEnd());
    const std::string_view all(bytes_);
    // The first block of the section takes the write, as it is the one read.
    std::optional<Line> header;
    std::optional<Line> lastFilled;
    std::optional<Line> existing;
    bool done = false;
    // The scan stops at the next header after the matched one; existing is the block's first line
    // with the key, and lastFilled its last non-blank line, comments included, or the header when
    // the block is empty.
    ForEachLine(all, [&](const Line& line) {
        if (done) {
            return;
        }
        const std::string_view text = TrimBlanks(all.substr(line.begin, line.length));
        if (const auto name = SectionHeaderName(text)) {
            if (header) {
                done = true;
            } else if (SameName(*name, section)) {
                header = line;
                lastFilled = line;
            }
            return;
        }
        if (!header) {
            return;
        }
        const auto found = SplitKeyLine(text);
        if (found && SameName(found->key, key) && !existing) {
            existing = line;
        }
        if (!text.empty()) {
            lastFilled = line;
        }
    });
    if (existing) {
        // Only the line's text is replaced; its own line end stays.
        bytes_.replace(existing->begin, existing->length, entry);
    } else if (lastFilled) {
        // end equals begin + length only for a final line without a line end, which then gets one
        // first: "[s]\r\na=1" plus b=2 becomes "[s]\r\na=1\r\nb=2\r\n".
        const bool terminated = lastFilled->end > lastFilled->begin + lastFilled->length;
        bytes_.insert(lastFilled->end, (terminated ? "" : eol) + entry + eol);
    } else {
        // A document not ending in a line end gets one so the new header starts its own line.
        if (!bytes_.empty() && bytes_.back() != '\n' && bytes_.back() != '\r') {
            bytes_ += eol;
        }
        bytes_ += "[" + std::string(section) + "]" + eol + entry + eol;
    }
    // Every offset may have moved, so the index is rebuilt; views returned by Find, SectionNames
    // or Keys before a write may no longer point at valid text.
    Index();
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

} // namespace ini
