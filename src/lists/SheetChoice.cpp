/*
 * Picks the index of the sheet to read from the workbook's sheet names, and builds the Portuguese
 * error for a name that is absent. ReadOds gathers every name first and then calls ChooseSheet.
 */
#include "lists/ListError.h"
#include "lists/Spreadsheet.h"

namespace lists {

void ThrowMissingSheet(const std::string& sheetName, const std::vector<std::string>& sheetNames) {
    std::string names;
    // Joins the names with ", " and puts nothing before the first, so {"A", "B"} gives "A, B".
    for (const std::string& name : sheetNames)
        names += (names.empty() ? "" : ", ") + name;
    throw ListError("O livro não tem a folha «" + sheetName + "» (tem: " + names + ").");
}

std::size_t ChooseSheet(const std::string& sheetName, const std::vector<std::string>& sheetNames) {
    if (sheetNames.empty())
        throw ListError("O livro não tem nenhuma folha.");
    if (sheetName.empty())
        return 0;
    for (std::size_t i = 0; i < sheetNames.size(); ++i) {
        if (sheetNames[i] == sheetName)
            return i;
    }
    ThrowMissingSheet(sheetName, sheetNames);
}

} // namespace lists
