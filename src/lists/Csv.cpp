#include "lists/Csv.h"

#include "lists/ListError.h"

#include <algorithm>
#include <array>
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

Table ParseCsv(std::string_view text, char separator) {
    Table table;
    // How many rows and cells the whole text holds, judged from its first 64 KiB.
    const std::string_view sample = text.substr(0, 1 << 16);
    const auto lines = static_cast<std::size_t>(std::count(sample.begin(), sample.end(), '\n')) + 1;
    const auto fields =
        static_cast<std::size_t>(std::count(sample.begin(), sample.end(), separator)) + lines;
    const double scale = static_cast<double>(text.size()) / static_cast<double>(sample.size() + 1);
    table.Reserve(text.size(), static_cast<std::size_t>(static_cast<double>(fields) * scale * 1.1),
                  static_cast<std::size_t>(static_cast<double>(lines) * scale * 1.1));
    std::uint32_t line = 1;
    std::size_t i = 0;
    const std::size_t size = text.size();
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
                while (i < size && text[i] != separator && text[i] != '\n' && text[i] != '\r')
                    ++i;
                table.AppendToLastCell(text.substr(start, i - start));
            } else {
                const std::size_t start = i;
                while (i < size && text[i] != separator && text[i] != '\n' && text[i] != '\r')
                    ++i;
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
    return table;
}

void AppendCsvRecord(std::string& out, const std::vector<std::string_view>& fields,
                     const CsvDialect& dialect) {
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f > 0)
            out += dialect.separator;
        const std::string_view field = fields[f];
        // One pass over the field (a million rows of a few fields each go through here).
        bool needsQuotes = false;
        for (const char c : field) {
            if (c == dialect.separator || c == '"' || c == '\r' || c == '\n') {
                needsQuotes = true;
                break;
            }
        }
        if (!needsQuotes) {
            out += field;
            continue;
        }
        out += '"';
        for (const char c : field) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    out += dialect.lineEnd;
}

} // namespace lists
