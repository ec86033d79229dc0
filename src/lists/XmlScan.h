// A forward-only reader of the XML parts of an XLSX workbook. A sheet of a hundred thousand
// rows is tens of megabytes of XML; a general reader that hands out UTF-16 strings and copies of
// every attribute spends most of the list's time there. This one reads the bytes where they lie
// and knows only what workbook parts use: elements, attributes, text with the predefined
// entities and character references, CDATA sections, comments and processing instructions.
// It still refuses what is not well-formed (tags that do not nest, a part cut short, a broken
// reference, bytes that are not UTF-8) and any document type declaration, so nothing expands
// and a damaged part is refused rather than half read. Linear time; the nesting is bounded.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lists {

class XmlScanner {
public:
    enum class Token : unsigned char { startElement, endElement, text, end };

    // `part` names the part in messages ("xl/sharedStrings.xml"). A part in UTF-16 (with its
    // byte-order mark) or declaring another encoding Qt knows is converted to UTF-8 first; an
    // encoding Qt does not know is refused.
    XmlScanner(std::string_view xml, std::string part);

    // The next token. Throws ListError, "O livro está danificado: PART não é XML válido (...)",
    // at the first sign the part is not well-formed.
    Token Next();
    // Local name (prefix left out) of the element just started or ended.
    std::string_view Name() const { return name_; }
    // An attribute of the element just started, by local name, with its references resolved;
    // empty when absent. Namespace declarations are not attributes.
    std::string Attribute(std::string_view localName) const;
    // The same as a view: of the value where it lies when nothing in it needs resolving (as
    // almost always), else of `scratch` holding it resolved. Readers of a million cells keep
    // one scratch buffer instead of making a string per attribute.
    std::string_view AttributeView(std::string_view localName, std::string& scratch) const;
    // The text just read, references resolved and line ends as XML reads them ("\n").
    void AppendText(std::string& out) const;
    // After a start tag: every piece of text inside the element, its children's included,
    // up to and past its end tag.
    void AppendElementText(std::string& out);
    // After a start tag: moves past the element's end tag.
    void SkipElement();

    static constexpr std::size_t MaxDepth = 256;

private:
    [[noreturn]] void Fail(std::string_view why) const;
    void ConvertFrom(std::string_view encoding);
    Token ReadMarkup();
    Token ReadStartTag();
    Token ReadEndTag();
    std::string_view ReadName();
    void SkipWhitespace();
    void CheckReferences(std::string_view text) const;
    // Up to and past the end of the element started last, appending its text when asked.
    void FinishElement(std::string* text);

    std::string converted_; // the part in UTF-8, when it came in UTF-16
    std::string_view xml_;
    std::string part_;
    std::size_t pos_ = 0;
    std::vector<std::string_view> open_; // qualified names of the elements open
    std::vector<std::pair<std::string_view, std::string_view>> attributes_; // name, raw value
    std::string_view name_;
    std::string_view text_;
    bool cdata_ = false;
    bool endPending_ = false; // an empty-element tag ("<c/>") still owes its end
    bool sawRoot_ = false;
};

} // namespace lists
