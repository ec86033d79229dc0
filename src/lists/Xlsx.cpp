// XLSX: xl/workbook.xml names the sheets and their relationship ids, the workbook's
// relationships give each sheet's part, xl/sharedStrings.xml holds the texts cells refer to.
// The parts are read with the workbook scanner: a sheet of a hundred thousand rows is tens of
// megabytes of XML, and the list's time goes there.
#include "lists/ListError.h"
#include "lists/NumberText.h"
#include "lists/Spreadsheet.h"
#include "lists/Workbook.h"
#include "lists/XmlScan.h"

#include <map>

namespace lists {

namespace {

using Token = XmlScanner::Token;

struct SheetEntry {
    std::string name;
    std::string relationId;
};

std::vector<SheetEntry> ReadSheetEntries(const QByteArray& workbookXml) {
    std::vector<SheetEntry> sheets;
    XmlScanner xml(std::string_view(workbookXml.data(), workbookXml.size()), "xl/workbook.xml");
    for (Token token = xml.Next(); token != Token::end; token = xml.Next()) {
        if (token == Token::startElement && xml.Name() == "sheet")
            sheets.push_back({xml.Attribute("name"), xml.Attribute("id")});
    }
    return sheets;
}

std::map<std::string, std::string> ReadRelationTargets(const QByteArray& relationsXml) {
    std::map<std::string, std::string> targets;
    XmlScanner xml(std::string_view(relationsXml.data(), relationsXml.size()),
                   "xl/_rels/workbook.xml.rels");
    for (Token token = xml.Next(); token != Token::end; token = xml.Next()) {
        if (token == Token::startElement && xml.Name() == "Relationship")
            targets[xml.Attribute("Id")] = xml.Attribute("Target");
    }
    return targets;
}

// "worksheets/sheet1.xml" is relative to xl/; "/xl/worksheets/sheet1.xml" to the archive.
std::string PartName(const std::string& target) {
    if (!target.empty() && target.front() == '/')
        return target.substr(1);
    return "xl/" + target;
}

// After the start of an <si> or <is>: appends its text, the text of its <t> elements with
// phonetic runs left out, and moves past its end.
void AppendRichText(XmlScanner& xml, std::string& text) {
    for (std::size_t depth = 1; depth > 0;) {
        switch (xml.Next()) {
        case Token::startElement:
            if (xml.Name() == "rPh")
                xml.SkipElement();
            else if (xml.Name() == "t")
                xml.AppendElementText(text);
            else
                ++depth;
            break;
        case Token::endElement:
            --depth;
            break;
        case Token::text:
        case Token::end:
            break;
        }
    }
}

// Every shared text in one buffer: a sheet of a hundred thousand names and numbers holds
// hundreds of thousands of them.
class SharedStrings {
public:
    std::size_t Size() const { return ends_.size(); }
    std::string_view At(std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(text_).substr(begin, ends_[index] - begin);
    }
    void Read(const QByteArray& stringsXml) {
        XmlScanner xml(std::string_view(stringsXml.data(), stringsXml.size()),
                       "xl/sharedStrings.xml");
        for (Token token = xml.Next(); token != Token::end; token = xml.Next()) {
            if (token == Token::startElement && xml.Name() == "si") {
                AppendRichText(xml, text_);
                ends_.push_back(text_.size());
            }
        }
    }

private:
    std::string text_;
    std::vector<std::size_t> ends_;
};

// Column index of a reference such as "AB12" (0-based), or -1 when it has no letters.
long ColumnOfReference(std::string_view reference) {
    long column = 0;
    std::size_t i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        column = column * 26 + (reference[i] - 'A' + 1);
        if (column > static_cast<long>(MaxSheetColumns))
            return static_cast<long>(MaxSheetColumns);
    }
    return i == 0 ? -1 : column - 1;
}

class SheetReader {
public:
    SheetReader(const QByteArray& sheetXml, const SharedStrings& strings)
        : xml_(std::string_view(sheetXml.data(), sheetXml.size()), "a folha"), strings_(strings) {}

    Table Read() {
        for (Token token = xml_.Next(); token != Token::end; token = xml_.Next()) {
            if (token == Token::startElement && xml_.Name() == "row")
                ReadRow();
        }
        table_.TrimEmptyTail();
        return std::move(table_);
    }

private:
    void ReadRow() {
        const std::string_view number = xml_.AttributeView("r", attribute_);
        const std::size_t rowNumber =
            number.empty() ? lastRow_ + 1 : std::stoul(std::string(number));
        if (rowNumber > MaxSheetRows || rowNumber <= lastRow_)
            throw ListError("O livro está danificado: a folha tem linhas fora de ordem ou além "
                            "das que uma folha pode ter.");
        lastRow_ = rowNumber;
        table_.BeginRow(static_cast<std::uint32_t>(rowNumber));
        std::size_t nextColumn = 0;
        for (Token token = xml_.Next(); token != Token::endElement; token = xml_.Next()) {
            if (token != Token::startElement)
                continue;
            if (xml_.Name() != "c") {
                xml_.SkipElement();
                continue;
            }
            const long column = ColumnOfReference(xml_.AttributeView("r", attribute_));
            const std::size_t at = column < 0 ? nextColumn : static_cast<std::size_t>(column);
            if (at >= MaxSheetColumns || at < nextColumn)
                throw ListError("O livro está danificado: a folha tem células fora de ordem.");
            for (; nextColumn < at; ++nextColumn)
                table_.AddCell({});
            AddCell(xml_.AttributeView("t", attribute_));
            ++nextColumn;
        }
    }

    // After the start of a <c>: its value, from <v> or an inline <is>, up to its end. `type`
    // lies in the part's text or in attribute_, which reading the value leaves alone.
    void AddCell(std::string_view type) {
        value_.clear();
        for (Token token = xml_.Next(); token != Token::endElement; token = xml_.Next()) {
            if (token != Token::startElement)
                continue;
            if (xml_.Name() == "v") {
                value_.clear();
                xml_.AppendElementText(value_);
            } else if (xml_.Name() == "is") {
                value_.clear();
                AppendRichText(xml_, value_);
            } else {
                xml_.SkipElement();
            }
        }
        if (type == "s") {
            const unsigned long index = value_.empty() ? strings_.Size() : std::stoul(value_);
            if (index >= strings_.Size())
                throw ListError(
                    "O livro está danificado: uma célula refere um texto que não existe.");
            table_.AddCell(strings_.At(index));
        } else if (type.empty() || type == "n") {
            table_.AddCell(PlainNumber(value_));
        } else {
            table_.AddCell(value_);
        }
    }

    XmlScanner xml_;
    const SharedStrings& strings_;
    Table table_;
    std::size_t lastRow_ = 0;
    std::string value_;     // one buffer for every cell's text
    std::string attribute_; // an attribute's value when it needs resolving
};

} // namespace

Sheet ReadXlsx(std::string_view bytes, const std::string& sheetName) {
    WorkbookArchive archive(bytes, ExpandedBudgetFor(bytes.size()));
    if (!archive.Has("xl/workbook.xml"))
        throw ListError("O ficheiro é um arquivo ZIP mas não um livro XLSX nem ODS.");
    const std::vector<SheetEntry> entries = ReadSheetEntries(archive.Read("xl/workbook.xml"));
    Sheet sheet;
    for (const SheetEntry& entry : entries)
        sheet.sheetNames.push_back(entry.name);
    const SheetEntry& chosen = entries[ChooseSheet(sheetName, sheet.sheetNames)];
    sheet.sheetName = chosen.name;

    const auto targets = ReadRelationTargets(archive.Read("xl/_rels/workbook.xml.rels"));
    const auto target = targets.find(chosen.relationId);
    if (target == targets.end())
        throw ListError("O livro está danificado: a folha «" + chosen.name + "» não tem conteúdo.");
    SharedStrings strings;
    if (archive.Has("xl/sharedStrings.xml"))
        strings.Read(archive.Read("xl/sharedStrings.xml"));
    const QByteArray sheetXml = archive.Read(PartName(target->second));
    sheet.table = SheetReader(sheetXml, strings).Read();
    return sheet;
}

} // namespace lists
