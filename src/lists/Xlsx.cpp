// XLSX: xl/workbook.xml names the sheets and their relationship ids, the workbook's
// relationships give each sheet's part, xl/sharedStrings.xml holds the texts cells refer to.
#include "lists/ListError.h"
#include "lists/NumberText.h"
#include "lists/Spreadsheet.h"
#include "lists/Workbook.h"
#include "lists/XmlParts.h"

#include <QXmlStreamReader>

#include <map>

namespace lists {

namespace {

struct SheetEntry {
    std::string name;
    std::string relationId;
};

std::vector<SheetEntry> ReadSheetEntries(const QByteArray& workbookXml) {
    std::vector<SheetEntry> sheets;
    QXmlStreamReader xml(workbookXml);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
            sheets.push_back({Attribute(xml, u"name"), Attribute(xml, u"id")});
    }
    RequireWellFormed(xml, "xl/workbook.xml");
    return sheets;
}

std::map<std::string, std::string> ReadRelationTargets(const QByteArray& relationsXml) {
    std::map<std::string, std::string> targets;
    QXmlStreamReader xml(relationsXml);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship")
            targets[Attribute(xml, u"Id")] = Attribute(xml, u"Target");
    }
    RequireWellFormed(xml, "xl/_rels/workbook.xml.rels");
    return targets;
}

// "worksheets/sheet1.xml" is relative to xl/; "/xl/worksheets/sheet1.xml" to the archive.
std::string PartName(const std::string& target) {
    if (!target.empty() && target.front() == '/')
        return target.substr(1);
    return "xl/" + target;
}

// The text of an <si> or <is>: its <t> elements, phonetic runs left out.
std::string ReadRichText(QXmlStreamReader& xml) {
    std::string text;
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"rPh")
            xml.skipCurrentElement();
        else if (token == QXmlStreamReader::StartElement && xml.name() == u"t")
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
        else if (token == QXmlStreamReader::EndElement && xml.name() == end)
            break;
    }
    return text;
}

std::vector<std::string> ReadSharedStrings(const QByteArray& stringsXml) {
    std::vector<std::string> strings;
    QXmlStreamReader xml(stringsXml);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings.push_back(ReadRichText(xml));
    }
    RequireWellFormed(xml, "xl/sharedStrings.xml");
    return strings;
}

// Column index of a reference such as "AB12" (0-based), or -1 when it has no letters.
long ColumnOfReference(QStringView reference) {
    long column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i] >= u'A' && reference[i] <= u'Z'; ++i) {
        column = column * 26 + (reference[i].unicode() - u'A' + 1);
        if (column > static_cast<long>(MaxSheetColumns))
            return static_cast<long>(MaxSheetColumns);
    }
    return i == 0 ? -1 : column - 1;
}

QStringView ReferenceOf(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == u"r")
            return attribute.value();
    }
    return {};
}

class SheetReader {
public:
    SheetReader(const QByteArray& sheetXml, const std::vector<std::string>& strings)
        : xml_(sheetXml), strings_(strings) {}

    Table Read() {
        while (!xml_.atEnd()) {
            if (xml_.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml_.name() == u"row")
                ReadRow();
        }
        RequireWellFormed(xml_, "a folha");
        table_.TrimEmptyTail();
        return std::move(table_);
    }

private:
    void ReadRow() {
        const std::string number = Attribute(xml_, u"r");
        const std::size_t rowNumber = number.empty() ? lastRow_ + 1 : std::stoul(number);
        if (rowNumber > MaxSheetRows || rowNumber <= lastRow_)
            throw ListError("O livro está danificado: a folha tem linhas fora de ordem ou além "
                            "das que uma folha pode ter.");
        lastRow_ = rowNumber;
        table_.BeginRow(static_cast<std::uint32_t>(rowNumber));
        std::size_t nextColumn = 0;
        while (xml_.readNextStartElement()) {
            if (xml_.name() != u"c") {
                xml_.skipCurrentElement();
                continue;
            }
            // One copy of the attributes per cell: the reader hands out copies.
            const QXmlStreamAttributes attributes = xml_.attributes();
            const long column = ColumnOfReference(ReferenceOf(attributes));
            const std::size_t at = column < 0 ? nextColumn : static_cast<std::size_t>(column);
            if (at >= MaxSheetColumns || at < nextColumn)
                throw ListError("O livro está danificado: a folha tem células fora de ordem.");
            for (; nextColumn < at; ++nextColumn)
                table_.AddCell({});
            table_.AddCell(ReadCell(Attribute(attributes, u"t")));
            ++nextColumn;
        }
    }

    std::string ReadCell(const std::string& type) {
        std::string value;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"v")
                value = xml_.readElementText().toStdString();
            else if (xml_.name() == u"is")
                value = ReadRichText(xml_);
            else
                xml_.skipCurrentElement();
        }
        if (type == "s") {
            const unsigned long index = value.empty() ? strings_.size() : std::stoul(value);
            if (index >= strings_.size())
                throw ListError(
                    "O livro está danificado: uma célula refere um texto que não existe.");
            return strings_[index];
        }
        if (type.empty() || type == "n")
            return PlainNumber(value);
        return value;
    }

    QXmlStreamReader xml_;
    const std::vector<std::string>& strings_;
    Table table_;
    std::size_t lastRow_ = 0;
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
    std::vector<std::string> strings;
    if (archive.Has("xl/sharedStrings.xml"))
        strings = ReadSharedStrings(archive.Read("xl/sharedStrings.xml"));
    sheet.table = SheetReader(archive.Read(PartName(target->second)), strings).Read();
    return sheet;
}

} // namespace lists
