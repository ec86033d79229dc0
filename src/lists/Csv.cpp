#include "lists/Csv.h"

#include "lists/ListError.h"
#include "text/ByteSearch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>

namespace lists {

namespace {

constexpr std::array<char, 4> Separators{',', ';', '\t', '|'};
constexpr std::size_t SniffLines = 50;

// Per line, how often each separator appears outside quotes, for the first lines.
std::vector<std::array<std::size_t, Separators.size()>> CountSeparators(std::string_view text) {
    std::vector<std::array<std::size_t, Separators.size()>> lines(1);
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\n' && !quoted) {
            if (lines.size() == SniffLines)
                break;
            lines.emplace_back();
        } else if (!quoted) {
            for (std::size_t s = 0; s < Separators.size(); ++s)
                lines.back()[s] += c == Separators[s] ? 1 : 0;
        }
    }
    return lines;
}

} // namespace

char SniffSeparator(std::string_view text) {
    const auto lines = CountSeparators(text);
    char best = ';';
    std::size_t bestAgreeing = 0;
    std::size_t bestCount = 0;
    for (std::size_t s = 0; s < Separators.size(); ++s) {
        // The count most lines share, and how many lines share it.
        std::map<std::size_t, std::size_t> lineCounts;
        for (const auto& line : lines) {
            if (line[s] > 0)
                ++lineCounts[line[s]];
        }
        for (const auto& [count, agreeing] : lineCounts) {
            if (agreeing > bestAgreeing || (agreeing == bestAgreeing && count > bestCount)) {
                best = Separators[s];
                bestAgreeing = agreeing;
                bestCount = count;
            }
        }
    }
    return best;
}

std::string SniffLineEnd(std::string_view text) {
    const std::size_t newline = text.find('\n');
    return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n"
                                                                                         : "\n";
}

namespace {

// Room in `table` for the cells and rows of the whole text, judged from its first 64 KiB, and
// for `textBytes` of their text.
void ReserveFor(Table& table, std::string_view text, char separator, std::size_t textBytes) {
    const std::string_view sample = text.substr(0, 1 << 16);
    const auto lines = static_cast<std::size_t>(std::count(sample.begin(), sample.end(), '\n')) + 1;
    const auto fields =
        static_cast<std::size_t>(std::count(sample.begin(), sample.end(), separator)) + lines;
    const double scale = static_cast<double>(text.size()) / static_cast<double>(sample.size() + 1);
    table.Reserve(textBytes, static_cast<std::size_t>(static_cast<double>(fields) * scale * 1.1),
                  static_cast<std::size_t>(static_cast<double>(lines) * scale * 1.1));
}

// Adds the rows of `text` to `table`. The cells are views into `text`, in order, so a table
// that adopted the text moves them back in place.
void ParseInto(Table& table, std::string_view text, char separator) {
    std::uint32_t line = 1;
    std::size_t i = 0;
    const std::size_t size = text.size();
    // The end of an unquoted field: the next separator or line end.
    const auto fieldEnd = [&](std::size_t from) {
        return text::FindFirstOf(text, from, separator, '\n', '\r', '\n');
    };
    while (i < size) {
        // A blank line (or the rest of a "\r\n") is no record.
        if (text[i] == '\n' || text[i] == '\r') {
            line += text[i] == '\n' ? 1 : 0;
            ++i;
            continue;
        }
        table.BeginRow(line);
        for (;;) { // one field per turn
            if (i < size && text[i] == '"') {
                const std::uint32_t openedOn = line;
                ++i;
                table.AddCell({});
                for (;;) {
                    const std::size_t quote = text.find('"', i);
                    if (quote == std::string_view::npos)
                        throw ListError("Há umas aspas por fechar no campo que começa na linha " +
                                        std::to_string(openedOn) + ".");
                    const std::string_view piece = text.substr(i, quote - i);
                    for (const char c : piece)
                        line += c == '\n' ? 1 : 0;
                    table.AppendToLastCell(piece);
                    i = quote + 1;
                    if (i < size && text[i] == '"') {
                        table.AppendToLastCell("\"");
                        ++i;
                        continue;
                    }
                    break;
                }
                // Text between the closing quote and the separator belongs to the field.
                const std::size_t start = i;
                i = fieldEnd(i);
                table.AppendToLastCell(text.substr(start, i - start));
            } else {
                const std::size_t start = i;
                i = fieldEnd(i);
                table.AddCell(text.substr(start, i - start));
            }
            if (i < size && text[i] == separator) {
                ++i;
                continue;
            }
            break; // end of line or of text
        }
        if (i < size && text[i] == '\r')
            ++i;
        if (i < size && text[i] == '\n') {
            ++i;
            ++line;
        }
    }
}

} // namespace

Table ParseCsv(std::string_view text, char separator) {
    Table table;
    ReserveFor(table, text, separator, text.size());
    ParseInto(table, text, separator);
    return table;
}

Table ParseCsvInPlace(std::string text, std::size_t skip, char separator) {
    Table table;
    const std::string_view adopted = table.AdoptText(std::move(text)).substr(skip);
    ReserveFor(table, adopted, separator, 0);
    ParseInto(table, adopted, separator);
    table.FinishAdopted();
    return table;
}

namespace {

// The bytes that make a field need quotes, for each separator a list may have: one look-up
// per byte of a copy of tens of megabytes.
using QuotedBytes = std::array<bool, 256>;

constexpr QuotedBytes QuotedBytesFor(char separator) {
    QuotedBytes quoted{};
    quoted[static_cast<unsigned char>(separator)] = true;
    quoted['"'] = true;
    quoted['\r'] = true;
    quoted['\n'] = true;
    return quoted;
}

constexpr std::array<QuotedBytes, Separators.size()> QuotedBytesOfSeparators{
    QuotedBytesFor(Separators[0]), QuotedBytesFor(Separators[1]), QuotedBytesFor(Separators[2]),
    QuotedBytesFor(Separators[3])};

bool NeedsQuotes(std::string_view field, char separator) {
    const auto known = std::find(Separators.begin(), Separators.end(), separator);
    if (known == Separators.end()) {
        return std::any_of(field.begin(), field.end(), [separator](char c) {
            return c == separator || c == '"' || c == '\r' || c == '\n';
        });
    }
    const QuotedBytes& quoted =
        QuotedBytesOfSeparators[static_cast<std::size_t>(known - Separators.begin())];
    bool needs = false; // no branch per byte: fields are short and seldom need quotes
    for (const char c : field)
        needs |= quoted[static_cast<unsigned char>(c)];
    return needs;
}

void AppendQuoted(std::string& out, std::string_view field) {
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

bool AnyNeedsQuotes(std::string_view text, char separator) {
    return text::FindFirstOf(text, 0, separator, '"', '\r', '\n') < text.size();
}

void AppendPlainCsvRecord(std::string& out, const std::vector<std::string_view>& fields,
                          const CsvDialect& dialect) {
    // Room made once for the whole record, then its bytes copied in: a million records of a
    // few fields each go through here.
    std::size_t size = dialect.lineEnd.size() + (fields.empty() ? 0 : fields.size() - 1);
    for (const std::string_view field : fields)
        size += field.size();
    std::size_t at = out.size();
    out.resize(at + size);
    char* const data = out.data();
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f > 0)
            data[at++] = dialect.separator;
        if (!fields[f].empty())
            std::memcpy(data + at, fields[f].data(), fields[f].size());
        at += fields[f].size();
    }
    std::memcpy(data + at, dialect.lineEnd.data(), dialect.lineEnd.size());
}

void AppendCsvRecord(std::string& out, const std::vector<std::string_view>& fields,
                     const CsvDialect& dialect) {
    const bool plain = std::none_of(fields.begin(), fields.end(), [&](std::string_view field) {
        return NeedsQuotes(field, dialect.separator);
    });
    if (plain) {
        AppendPlainCsvRecord(out, fields, dialect);
        return;
    }
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f > 0)
            out += dialect.separator;
        if (NeedsQuotes(fields[f], dialect.separator))
            AppendQuoted(out, fields[f]);
        else
            out += fields[f];
    }
    out += dialect.lineEnd;
}

} // namespace lists
