// Workbooks are ZIP archives of XML parts. These open one held in memory and read its parts
// under a budget of expanded bytes, so a small file that expands to gigabytes (a ZIP bomb)
// is refused before it fills the memory.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct zip;

namespace lists {

class WorkbookArchive {
public:
    // Throws ListError when the bytes are not a readable ZIP archive. `expandedBudget` bounds
    // the bytes all parts read together may expand to.
    WorkbookArchive(std::string_view bytes, std::uint64_t expandedBudget);
    ~WorkbookArchive();
    WorkbookArchive(const WorkbookArchive&) = delete;
    WorkbookArchive& operator=(const WorkbookArchive&) = delete;

    bool Has(const std::string& name) const;
    // The whole part; throws ListError when it is missing, damaged or over the budget.
    QByteArray Read(const std::string& name);

private:
    struct zip* archive_ = nullptr;
    std::uint64_t budgetLeft_;
};

// The budget for an archive of `archiveSize` bytes: spreadsheets' XML compresses about tenfold,
// seldom beyond a hundredfold; bombs a thousandfold and more.
std::uint64_t ExpandedBudgetFor(std::uint64_t archiveSize);

} // namespace lists
