#include "lists/ListCheck.h"

#include "checkdigit/PastedText.h"
#include "text/Blanks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

namespace lists {

namespace {

using checkdigit::Identifier;
using checkdigit::IdType;
using checkdigit::Verdict;

constexpr std::size_t DetectionSample = 1000;

// Ties between types that fit a column alike (a nine-digit number is a NIF and a BI) go to
// the one lists hold most often.
constexpr std::array<IdType, 6> Preference{IdType::nif, IdType::niss,  IdType::iban,
                                           IdType::cc,  IdType::nuipc, IdType::bi};

// Words of a header that name a type, upper case and without accents' bytes in the way.
struct HeaderHint {
    std::string_view word;
    IdType type;
};
constexpr std::array<HeaderHint, 9> HeaderHints{{{"NIF", IdType::nif},
                                                 {"CONTRIBUINTE", IdType::nif},
                                                 {"NISS", IdType::niss},
                                                 {"SEGURAN", IdType::niss},
                                                 {"IBAN", IdType::iban},
                                                 {"NUIPC", IdType::nuipc},
                                                 {"CC", IdType::cc},
                                                 {"CART", IdType::cc},
                                                 {"BI", IdType::bi}}};

std::string UpperWords(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!(c >= 'A' && c <= 'Z') && static_cast<unsigned char>(c) < 0x80)
            c = ' ';
    }
    return " " + upper + " ";
}

bool HeaderNames(std::string_view header, const HeaderHint& hint) {
    const std::string words = UpperWords(header);
    // Short names must stand alone ("BI", "CC"); longer ones may start a word ("CARTÃO").
    const std::string needle =
        hint.word.size() <= 4 ? " " + std::string(hint.word) + " " : " " + std::string(hint.word);
    return words.find(needle) != std::string::npos;
}

// True when cleaning would leave the cell as it is: digits and capital letters only, without
// the word IBAN where cleaning takes it out. Most cells of a list are so and skip the copy.
bool IsAlreadyClean(std::string_view cell) {
    for (const char c : cell) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return cell.substr(0, 4) != "IBAN" && (cell.size() < 8 || cell.substr(4, 4) != "IBAN");
}

struct Fit {
    std::size_t shaped = 0;
    std::size_t valid = 0;
};

} // namespace

checkdigit::Judgement JudgeCell(const Identifier& identifier, std::string_view cell) {
    return identifier.check(checkdigit::CleanPastedNumber(cell));
}

CellVerdict VerdictOfCell(const Identifier& identifier, std::string_view cell) {
    std::string cleaned;
    return VerdictOfCell(identifier, cell, cleaned);
}

CellVerdict VerdictOfCell(const Identifier& identifier, std::string_view cell,
                          std::string& cleaned) {
    if (text::TrimBlanks(cell).empty())
        return CellVerdict::empty;
    std::string_view value = cell;
    if (!IsAlreadyClean(cell)) {
        checkdigit::CleanPastedNumber(cell, cleaned);
        value = cleaned;
    }
    switch (identifier.check(value).verdict) {
    case Verdict::valid:
        return CellVerdict::valid;
    case Verdict::invalid:
        return CellVerdict::invalid;
    case Verdict::malformed:
        break;
    }
    return CellVerdict::malformed;
}

std::string_view CellVerdictWord(CellVerdict verdict) {
    switch (verdict) {
    case CellVerdict::valid:
        return checkdigit::VerdictWord(Verdict::valid);
    case CellVerdict::invalid:
        return checkdigit::VerdictWord(Verdict::invalid);
    case CellVerdict::malformed:
        return checkdigit::VerdictWord(Verdict::malformed);
    case CellVerdict::empty:
        break;
    }
    return {};
}

std::string DescribeCell(const Identifier& identifier, std::string_view cell) {
    if (text::TrimBlanks(cell).empty())
        return {};
    const checkdigit::Judgement judgement = JudgeCell(identifier, cell);
    std::string text(checkdigit::VerdictWord(judgement.verdict));
    const std::string reason = checkdigit::VerdictReason(identifier, judgement);
    if (!reason.empty())
        text += ": " + reason;
    return text;
}

bool FirstRowIsHeader(const Table& table) {
    if (table.RowCount() < 2)
        return false;
    bool hasText = false;
    for (std::size_t column = 0; column < table.CellCount(0); ++column) {
        const std::string_view cell = table.Cell(0, column);
        if (text::TrimBlanks(cell).empty())
            continue;
        hasText = true;
        for (const Identifier& identifier : checkdigit::Identifiers()) {
            if (JudgeCell(identifier, cell).verdict != Verdict::malformed)
                return false;
        }
    }
    return hasText;
}

const Identifier* DetectColumnType(const Table& table, std::size_t column, std::size_t firstRow,
                                   std::string_view header) {
    std::array<Fit, Preference.size()> fits{};
    std::size_t values = 0;
    for (std::size_t row = firstRow; row < table.RowCount() && values < DetectionSample; ++row) {
        const std::string_view cell = table.Cell(row, column);
        if (text::TrimBlanks(cell).empty())
            continue;
        ++values;
        const std::string cleaned = checkdigit::CleanPastedNumber(cell);
        for (std::size_t t = 0; t < Preference.size(); ++t) {
            const Verdict verdict = checkdigit::IdentifierOf(Preference[t]).check(cleaned).verdict;
            fits[t].shaped += verdict != Verdict::malformed ? 1 : 0;
            fits[t].valid += verdict == Verdict::valid ? 1 : 0;
        }
    }
    const auto fitsColumn = [&](std::size_t t) {
        return values > 0 && fits[t].shaped * 5 >= values * 4 && fits[t].valid * 2 >= values;
    };
    // A column whose header names its type needs only most values shaped like it: a list
    // full of mistakes is the one most worth checking.
    for (const HeaderHint& hint : HeaderHints) {
        if (!HeaderNames(header, hint))
            continue;
        for (std::size_t t = 0; t < Preference.size(); ++t) {
            if (Preference[t] == hint.type && values > 0 && fits[t].shaped * 2 > values)
                return &checkdigit::IdentifierOf(hint.type);
        }
    }
    std::size_t best = Preference.size();
    for (std::size_t t = 0; t < Preference.size(); ++t) {
        if (fitsColumn(t) && (best == Preference.size() || fits[t].valid > fits[best].valid))
            best = t;
    }
    return best == Preference.size() ? nullptr : &checkdigit::IdentifierOf(Preference[best]);
}

std::string ColumnName(const Table& table, bool hasHeader, std::size_t column) {
    if (hasHeader) {
        const std::string_view header = text::TrimBlanks(table.Cell(0, column));
        if (!header.empty())
            return std::string(header);
    }
    return "coluna " + std::to_string(column + 1);
}

std::vector<ColumnChoice> DetectColumns(const Table& table, bool hasHeader) {
    std::vector<ColumnChoice> choices;
    const std::size_t firstRow = hasHeader ? 1 : 0;
    for (std::size_t column = 0; column < table.ColumnCount(); ++column) {
        const std::string_view header = hasHeader ? table.Cell(0, column) : std::string_view();
        choices.push_back({column, DetectColumnType(table, column, firstRow, header)});
    }
    return choices;
}

namespace {

// Rows are checked in blocks that the calling thread and a helper per further core claim in
// turn: a million-row list is checked in about half the time on two cores, and each block
// writes only its own rows' verdicts, so the result is the same as one thread's.
constexpr std::size_t BlockRows = 32768;
constexpr unsigned MostThreads = 4;

using Counts = std::array<std::size_t, 3>;

class RowBlocks {
public:
    RowBlocks(std::size_t firstRow, std::size_t endRow) : next_(firstRow), end_(endRow) {}

    // The next block's first row, or false when none is left.
    bool Claim(std::size_t& begin) {
        begin = next_.fetch_add(BlockRows, std::memory_order_relaxed);
        return begin < end_;
    }
    std::size_t End(std::size_t begin) const { return std::min(begin + BlockRows, end_); }

private:
    std::atomic<std::size_t> next_;
    std::size_t end_;
};

// Checks blocks until none is left or a stop is requested; returns the verdicts counted per
// column. `onBlock` hears the rows of each block once they are done.
template <typename OnBlock>
std::vector<Counts> CheckBlocks(const Table& table, std::vector<CheckedColumn>& columns,
                                RowBlocks& blocks, const std::stop_token& stop, OnBlock&& onBlock) {
    std::vector<Counts> counts(columns.size());
    std::string cleaned; // one buffer for every value: a million IBANs, no million allocations
    std::size_t begin = 0;
    while (!stop.stop_requested() && blocks.Claim(begin)) {
        const std::size_t end = blocks.End(begin);
        for (std::size_t row = begin; row < end; ++row) {
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const CellVerdict verdict = VerdictOfCell(
                    *columns[c].identifier, table.Cell(row, columns[c].column), cleaned);
                columns[c].verdicts[row] = verdict;
                if (verdict != CellVerdict::empty)
                    ++counts[c][static_cast<std::size_t>(verdict)];
            }
        }
        onBlock(end - begin);
    }
    return counts;
}

void AddCounts(std::vector<CheckedColumn>& columns, const std::vector<Counts>& counts) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (std::size_t v = 0; v < counts[c].size(); ++v)
            columns[c].counts[v] += counts[c][v];
    }
}

// Helpers beside the calling thread: one per further core, none for a list of one block.
unsigned HelperCount(std::size_t rows) {
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1U, MostThreads);
    const std::size_t blocks = (rows + BlockRows - 1) / BlockRows;
    return static_cast<unsigned>(std::min<std::size_t>(cores, blocks)) - (blocks > 0 ? 1 : 0);
}

} // namespace

std::vector<CheckedColumn> CheckColumns(const Table& table, std::size_t firstRow,
                                        const std::vector<ColumnChoice>& choices,
                                        std::stop_token stop, void (*progress)(void*, std::size_t),
                                        void* progressContext) {
    std::vector<CheckedColumn> checked;
    for (const ColumnChoice& choice : choices) {
        if (choice.identifier == nullptr)
            continue;
        CheckedColumn column;
        column.column = choice.column;
        column.identifier = choice.identifier;
        column.verdicts.assign(table.RowCount(), CellVerdict::empty);
        checked.push_back(std::move(column));
    }
    const std::size_t endRow = std::max(firstRow, table.RowCount());
    RowBlocks blocks(firstRow, endRow);
    std::atomic<std::size_t> rowsDone{0};
    std::vector<std::vector<Counts>> helperCounts(HelperCount(endRow - firstRow));
    std::vector<std::exception_ptr> helperFailures(helperCounts.size());
    {
        std::vector<std::jthread> helpers;
        try {
            for (std::size_t h = 0; h < helperCounts.size(); ++h) {
                helpers.emplace_back([&, h] {
                    try {
                        helperCounts[h] = CheckBlocks(
                            table, checked, blocks, stop,
                            [&rowsDone](std::size_t rows) { rowsDone.fetch_add(rows); });
                    } catch (...) {
                        helperFailures[h] = std::current_exception();
                    }
                });
            }
        } catch (const std::system_error&) {
            // No thread to be had: the calling thread claims every block left.
        }
        // Progress is told on the calling thread only, as callers expect it.
        AddCounts(checked, CheckBlocks(table, checked, blocks, stop, [&](std::size_t rows) {
                      const std::size_t done = rowsDone.fetch_add(rows) + rows;
                      if (progress != nullptr)
                          progress(progressContext, done);
                  }));
    } // the helpers are joined here, their blocks done
    for (std::size_t h = 0; h < helperCounts.size(); ++h) {
        if (helperFailures[h])
            std::rethrow_exception(helperFailures[h]);
        if (!helperCounts[h].empty())
            AddCounts(checked, helperCounts[h]);
    }
    return checked;
}

} // namespace lists

namespace lists {

bool ColumnHasShapeOf(const Table& table, std::size_t column, std::size_t firstRow,
                      const checkdigit::Identifier& identifier) {
    std::size_t values = 0;
    std::size_t shaped = 0;
    for (std::size_t row = firstRow; row < table.RowCount() && values < DetectionSample; ++row) {
        const std::string_view cell = table.Cell(row, column);
        if (text::TrimBlanks(cell).empty())
            continue;
        ++values;
        shaped += JudgeCell(identifier, cell).verdict != Verdict::malformed ? 1 : 0;
    }
    return values > 0 && shaped * 5 >= values * 4;
}

std::optional<std::size_t> FindColumnByHeader(const Table& table, std::string_view name) {
    const auto lower = [](std::string_view text) {
        std::string result(text::TrimBlanks(text));
        for (char& c : result)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        return result;
    };
    const std::string wanted = lower(name);
    if (table.RowCount() == 0 || wanted.empty())
        return std::nullopt;
    for (std::size_t column = 0; column < table.CellCount(0); ++column) {
        if (lower(table.Cell(0, column)) == wanted)
            return column;
    }
    return std::nullopt;
}

} // namespace lists
