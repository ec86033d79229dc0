// ODS: content.xml holds every sheet (table:table) with its rows and cells. Repeated rows and
// cells (number-rows-repeated, number-columns-repeated) are how ODS writes runs of equal cells,
// and every sheet ends with a run of empty ones up to the sheet's edge: empty runs are only
// counted, and only materialised when something follows them, within the sheet's bounds.
#include "lists/ListError.h"
#include "lists/NumberText.h"
#include "lists/Spreadsheet.h"
#include "lists/Workbook.h"
#include "lists/XmlParts.h"

#include <QXmlStreamReader>

namespace lists {

namespace {

[[noreturn]] void TooLarge() {
    throw ListError("A folha tem mais linhas ou colunas do que uma folha de cálculo pode ter.");
}

std::size_t Repeats(const QXmlStreamReader& xml, QStringView attribute) {
    const std::string text = Attribute(xml, attribute);
    if (text.empty())
        return 1;
    const unsigned long count = std::stoul(text);
    if (count == 0)
        return 1;
    return count;
}

// The text of a cell: its paragraphs joined by line breaks, with ODS's space, tab and
// line-break elements.
std::string ReadCellText(QXmlStreamReader& xml) {
    std::string text;
    int depth = 1;
    bool firstParagraph = true;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == u"p") {
                if (!firstParagraph)
                    text += '\n';
                firstParagraph = false;
            } else if (xml.name() == u"s") {
                const std::string count = Attribute(xml, u"c");
                text.append(count.empty() ? 1 : std::min<unsigned long>(std::stoul(count), 1000),
                            ' ');
            } else if (xml.name() == u"tab") {
                text += '\t';
            } else if (xml.name() == u"line-break") {
                text += '\n';
            } else if (xml.name() == u"annotation") {
                xml.skipCurrentElement();
                --depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            text += xml.text().toString().toStdString();
            break;
        default:
            break;
        }
    }
    return text;
}

class OdsSheetReader {
public:
    explicit OdsSheetReader(QXmlStreamReader& xml) : xml_(xml) {}

    // Reads the rows of the table:table the reader stands on.
    Table Read() {
        ReadRows();
        table_.TrimEmptyTail();
        return std::move(table_);
    }

private:
    // The rows of the current element, inside groups of rows too.
    void ReadRows() {
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"table-row")
                ReadRow();
            else if (xml_.name() == u"table-header-rows" || xml_.name() == u"table-row-group" ||
                     xml_.name() == u"table-rows")
                ReadRows();
            else
                xml_.skipCurrentElement();
        }
    }

    void ReadRow() {
        const std::size_t repeats = Repeats(xml_, u"number-rows-repeated");
        std::vector<std::string> cells;
        std::size_t pendingEmpty = 0;
        while (xml_.readNextStartElement()) {
            if (xml_.name() != u"table-cell" && xml_.name() != u"covered-table-cell") {
                xml_.skipCurrentElement();
                continue;
            }
            const std::size_t cellRepeats = Repeats(xml_, u"number-columns-repeated");
            const std::string value = ReadCell();
            if (value.empty()) {
                pendingEmpty += cellRepeats;
                if (pendingEmpty > MaxSheetColumns)
                    pendingEmpty = MaxSheetColumns + 1; // only matters if something follows
                continue;
            }
            if (cells.size() + pendingEmpty + cellRepeats > MaxSheetColumns)
                TooLarge();
            cells.resize(cells.size() + pendingEmpty);
            pendingEmpty = 0;
            cells.insert(cells.end(), cellRepeats, value);
        }
        if (cells.empty()) {
            pendingRows_ += repeats;
            return;
        }
        if (rowNumber_ + pendingRows_ + repeats > MaxSheetRows ||
            repeats * cells.size() > Table::MaxCells - cellsRead_)
            TooLarge();
        cellsRead_ += repeats * cells.size();
        rowNumber_ += pendingRows_; // empty rows between are not rows of the list
        pendingRows_ = 0;
        for (std::size_t r = 0; r < repeats; ++r) {
            table_.BeginRow(static_cast<std::uint32_t>(++rowNumber_));
            for (const std::string& cell : cells)
                table_.AddCell(cell);
        }
    }

    std::string ReadCell() {
        const std::string type = Attribute(xml_, u"value-type");
        const std::string value = Attribute(xml_, u"value");
        std::string text = ReadCellText(xml_);
        // A number's own value, not its display ("123 456 789" or "1,23E+08").
        if ((type == "float" || type == "currency" || type == "percentage") && !value.empty())
            return PlainNumber(value);
        return text;
    }

    QXmlStreamReader& xml_;
    Table table_;
    std::size_t rowNumber_ = 0;
    std::size_t pendingRows_ = 0;
    std::size_t cellsRead_ = 0;
};

} // namespace

Sheet ReadOds(std::string_view bytes, const std::string& sheetName) {
    WorkbookArchive archive(bytes, ExpandedBudgetFor(bytes.size()));
    if (!archive.Has("content.xml"))
        throw ListError("O ficheiro é um arquivo ZIP mas não um livro XLSX nem ODS.");
    if (archive.Has("META-INF/manifest.xml") && archive.Has("encrypted-package"))
        throw ListError("O livro está cifrado; guarde-o sem palavra-passe e abra-o de novo.");
    const QByteArray content = archive.Read("content.xml");

    // First pass: the sheet names; second: the rows of the chosen one.
    Sheet sheet;
    {
        QXmlStreamReader xml(content);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"table" &&
                xml.namespaceUri().endsWith(u":table:1.0")) {
                sheet.sheetNames.push_back(Attribute(xml, u"name"));
                xml.skipCurrentElement();
            }
        }
        RequireWellFormed(xml, "content.xml");
    }
    const std::size_t chosen = ChooseSheet(sheetName, sheet.sheetNames);
    sheet.sheetName = sheet.sheetNames[chosen];
    QXmlStreamReader xml(content);
    std::size_t index = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"table" ||
            !xml.namespaceUri().endsWith(u":table:1.0"))
            continue;
        if (index++ != chosen) {
            xml.skipCurrentElement();
            continue;
        }
        sheet.table = OdsSheetReader(xml).Read();
        break;
    }
    RequireWellFormed(xml, "content.xml");
    return sheet;
}

} // namespace lists
