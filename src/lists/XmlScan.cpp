/*
 * Tokenizes one XML part held in memory, handing out views into its bytes instead of copies, so
 * those bytes (or converted_, when the part was converted) must outlive the tokens' views. The
 * constructor settles the encoding first and checks the whole part is UTF-8, so later steps
 * compare bytes only. Next() walks pos_ forward and hands each '<' to ReadMarkup. open_ keeps the
 * qualified names of the open elements, so each end tag must match and input that ends early is
 * refused. References are checked as text and attributes are scanned, but they are resolved only
 * when a caller asks for a value, through AppendResolved. Every refusal goes through Fail.
 */
#include "lists/XmlScan.h"

#include "lists/ListError.h"
#include "lists/TextEncoding.h"
#include "text/HexDigit.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace lists {

namespace {

constexpr std::string_view Utf16LittleMark = "\xFF\xFE";
constexpr std::string_view Utf16BigMark = "\xFE\xFF";
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

// Only these four bytes are XML whitespace; any other control byte between attributes is not
// skipped.
constexpr bool IsWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Characters that end a name: whitespace and the markup around names. A table, since every
// tag of a sheet of a hundred thousand rows passes here.
constexpr std::array<bool, 256> NameEnds = [] {
    std::array<bool, 256> ends{};
    // Quotes and '<' end a name too, so a name never runs into markup. In `<row r="1">`, ReadName
    // stops at the space after "row".
    for (const char c : std::string_view(" \t\n\r/>=<\"'"))
        ends[static_cast<unsigned char>(c)] = true;
    return ends;
}();

// The cast keeps bytes above 0x7F, such as UTF-8 continuation bytes, at indices 128–255, which
// never end a name.
constexpr bool EndsName(char c) {
    return NameEnds[static_cast<unsigned char>(c)];
}

// Text after the last colon: "r:id" gives "id", and "id" stays "id".
constexpr std::string_view LocalPart(std::string_view qualified) {
    const std::size_t colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// "xmlns:id" has the local part "id", so AttributeView must skip declarations explicitly.
constexpr bool IsNamespaceDeclaration(std::string_view qualified) {
    return qualified == "xmlns" || qualified.substr(0, 6) == "xmlns:";
}

bool IsAllWhitespace(std::string_view text) {
    for (const char c : text) {
        if (!IsWhitespace(c))
            return false;
    }
    return true;
}

// The XML 1.0 character ranges. They leave out &#0; and surrogates such as &#xD800;, so those
// references are refused.
constexpr bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The character a reference at the start of `text` ("&amp;", "&#233;", "&#xE9;") stands
// for, and its length; length 0 when it is not a well-formed reference to a known entity.
struct Reference {
    char32_t character = 0;
    std::size_t length = 0;
};

Reference ReadReference(std::string_view text) {
    // Looked for among the next few characters only: a text of ampersands without a semicolon
    // must not be searched to its end once per ampersand.
    constexpr std::size_t LongestReference = 12; // "&#x0010FFFF;"
    // The search window holds the first 13 characters, so a reference longer than 12 characters
    // counts as not well-formed. Length runs from '&' through ';': "&amp;" has its semicolon at 4,
    // so its length is 5.
    const std::size_t semicolon = text.substr(0, LongestReference + 1).find(';', 1);
    if (semicolon == std::string_view::npos)
        return {};
    const std::string_view body = text.substr(1, semicolon - 1);
    const std::size_t length = semicolon + 1;
    if (body == "lt")
        return {'<', length};
    if (body == "gt")
        return {'>', length};
    if (body == "amp")
        return {'&', length};
    if (body == "quot")
        return {'"', length};
    if (body == "apos")
        return {'\'', length};
    // "&#;" fails here, and "&#x;" fails at the empty-digits check below.
    if (body.size() < 2 || body[0] != '#')
        return {};
    // Only a lowercase 'x' selects hex; "&#X41;" is read as decimal and fails on the 'X'.
    const bool hex = body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty())
        return {};
    char32_t value = 0;
    for (const char c : digits) {
        const int digit = hex ? text::HexValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            return {};
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        // The check runs after each digit, so value never exceeds 0x10FFFF * 16 + 15 and cannot
        // overflow. "&#x110000;" stops at its sixth digit.
        if (value > 0x10FFFF)
            return {};
    }
    return IsXmlChar(value) ? Reference{value, length} : Reference{};
}

// Appends `raw` with references resolved and line ends read as XML reads them: "\r\n" and a
// lone "\r" are "\n". In an attribute value every whitespace character is then a space.
void AppendResolved(std::string& out, std::string_view raw, bool attribute) {
    // In attribute mode '\n' and '\t' also leave the plain run, since each becomes a space.
    const auto isPlain = [attribute](char c) {
        return c != '&' && c != '\r' && !(attribute && (c == '\n' || c == '\t'));
    };
    std::size_t i = 0;
    while (i < raw.size()) {
        // Plain bytes are copied as one run per append rather than byte by byte.
        std::size_t plain = i;
        while (plain < raw.size() && isPlain(raw[plain]))
            ++plain;
        out.append(raw.substr(i, plain - i));
        i = plain;
        if (i == raw.size())
            break;
        const char c = raw[i];
        if (c == '&') {
            const Reference reference = ReadReference(raw.substr(i)); // checked when scanned
            if (reference.length == 0) { // not reached: the scanner refused such a text
                out += c;
                ++i;
                continue;
            }
            AppendUtf8(out, reference.character);
            i += reference.length;
            continue;
        }
        // "\r\n" is consumed as one line end. For an attribute, "a\r\n\tb" becomes "a  b": one
        // space for "\r\n" and one for the tab.
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            ++i;
        out += attribute ? ' ' : '\n';
        ++i;
    }
}

// The encoding a declaration names ("<?xml version="1.0" encoding="UTF-8"?>"), empty when
// it names none.
std::string_view DeclaredEncoding(std::string_view xml) {
    // Only a declaration at the very start counts; the constructor strips a UTF-8 mark before
    // calling this.
    if (xml.substr(0, 5) != "<?xml")
        return {};
    // Without "?>", find gives npos and the declaration runs to the end of the part.
    const std::string_view declaration = xml.substr(0, xml.find("?>"));
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos)
        return {};
    const std::size_t quote = declaration.find_first_of("\"'", key);
    if (quote == std::string_view::npos)
        return {};
    // The value closes at the same quote character it opened with.
    const std::size_t close = declaration.find(declaration[quote], quote + 1);
    if (close == std::string_view::npos)
        return {};
    return declaration.substr(quote + 1, close - quote - 1);
}

// ASCII case-insensitive comparison against an uppercase `wanted`: "utf-8" matches "UTF-8". "UTF8"
// differs in length, so it goes to ConvertFrom.
bool NamesUtf(std::string_view encoding, std::string_view wanted) {
    if (encoding.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < encoding.size(); ++i) {
        const char c = encoding[i] >= 'a' && encoding[i] <= 'z'
                           ? static_cast<char>(encoding[i] - 'a' + 'A')
                           : encoding[i];
        if (c != wanted[i])
            return false;
    }
    return true;
}

} // namespace

XmlScanner::XmlScanner(std::string_view xml, std::string part) : xml_(xml), part_(std::move(part)) {
    const bool little = xml.substr(0, 2) == Utf16LittleMark;
    if (little || xml.substr(0, 2) == Utf16BigMark) {
        // An odd byte count would leave half a code unit.
        if (xml.size() % 2 != 0)
            Fail("texto UTF-16 cortado");
        // Each unit is two bytes, and the mark's two bytes are left out: 10 bytes give 4 units.
        std::u16string units(xml.size() / 2 - 1, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i) {
            const auto first = static_cast<unsigned char>(xml[2 + 2 * i]);
            const auto second = static_cast<unsigned char>(xml[3 + 2 * i]);
            units[i] =
                static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
        }
        const QString text = QString::fromStdU16String(units);
        if (text.contains(QChar::ReplacementCharacter))
            Fail("texto UTF-16 mal formado");
        // converted_ is filled before xml_ views it, so every view handed out later points into
        // storage the scanner owns.
        converted_ = text.toStdString();
        xml_ = converted_;
    } else {
        // The mark must go before DeclaredEncoding, which looks for "<?xml" at the very first
        // byte.
        if (xml_.substr(0, Utf8Mark.size()) == Utf8Mark)
            xml_.remove_prefix(Utf8Mark.size());
        const std::string_view encoding = DeclaredEncoding(xml_);
        if (!encoding.empty() && !NamesUtf(encoding, "UTF-8"))
            ConvertFrom(encoding);
    }
    // This runs on converted text too, so every path ends checked as UTF-8.
    if (!IsUtf8(xml_))
        Fail("bytes que não são UTF-8");
    open_.reserve(16);
    attributes_.reserve(8);
}

// A part that declares another encoding (seldom: workbook writers use UTF-8) is converted
// first, by the encodings Qt knows.
void XmlScanner::ConvertFrom(std::string_view encoding) {
    // The name is copied into a std::string so that c_str() gives a terminated name.
    const std::string name(encoding);
    QStringDecoder decoder(name.c_str());
    if (!decoder.isValid())
        Fail("codificação não suportada: " + name);
    const QString text = decoder(QByteArrayView(xml_.data(), static_cast<qsizetype>(xml_.size())));
    if (decoder.hasError())
        Fail("bytes que não são " + name);
    converted_ = text.toStdString();
    xml_ = converted_;
}

void XmlScanner::Fail(std::string_view why) const {
    throw ListError("O livro está danificado: " + part_ + " não é XML válido (" + std::string(why) +
                    ").");
}

XmlScanner::Token XmlScanner::Next() {
    // An empty-element tag returned startElement on the previous call. Its end is handed out here
    // without moving pos_, while name_ still holds its name.
    if (endPending_) {
        endPending_ = false;
        return Token::endElement;
    }
    for (;;) {
        // Token::end is given only for a part with a root element and nothing left open.
        if (pos_ >= xml_.size()) {
            if (!sawRoot_)
                Fail("não tem nenhum elemento");
            if (!open_.empty())
                Fail("acaba com elementos por fechar");
            return Token::end;
        }
        if (xml_[pos_] == '<') {
            const std::size_t before = pos_;
            const Token token = ReadMarkup();
            if (token != Token::end)
                return token;
            // Guards against looping forever if markup answered Token::end without advancing.
            if (pos_ == before)
                Fail("marcação inesperada");
            continue; // a comment or a processing instruction
        }
        std::size_t stop = xml_.find('<', pos_);
        if (stop == std::string_view::npos)
            stop = xml_.size();
        text_ = xml_.substr(pos_, stop - pos_);
        cdata_ = false;
        pos_ = stop;
        // A broken reference refuses the part even when no caller reads this text; resolving waits
        // for AppendText.
        CheckReferences(text_);
        if (!open_.empty())
            return Token::text;
        // Whitespace is allowed around the root element; any other text there is refused.
        if (!IsAllWhitespace(text_))
            Fail("texto fora do elemento principal");
    }
}

// At a '<': reads one piece of markup. Comments and processing instructions are passed over
// and answered with Token::end, which Next() takes as "nothing to hand out".
XmlScanner::Token XmlScanner::ReadMarkup() {
    const std::string_view rest = xml_.substr(pos_);
    if (rest.size() < 2)
        Fail("acaba a meio de uma etiqueta");
    if (rest[1] == '/')
        return ReadEndTag();
    if (rest[1] == '?') {
        const std::size_t close = rest.find("?>", 2);
        if (close == std::string_view::npos)
            Fail("instrução de processamento por fechar");
        pos_ += close + 2;
        return Token::end;
    }
    if (rest[1] != '!')
        return ReadStartTag();
    // Any "<!" other than a comment or CDATA, a document type declaration among them, is refused.
    // No entities can be declared, so nothing expands.
    if (rest.substr(0, 4) == "<!--") {
        const std::size_t close = rest.find("-->", 4);
        if (close == std::string_view::npos)
            Fail("comentário por fechar");
        pos_ += close + 3;
        return Token::end;
    }
    if (rest.substr(0, 9) == "<![CDATA[") {
        if (open_.empty())
            Fail("secção CDATA fora do elemento principal");
        const std::size_t close = rest.find("]]>", 9);
        if (close == std::string_view::npos)
            Fail("secção CDATA por fechar");
        // CDATA content is not checked for references; cdata_ makes AppendText copy it literally.
        text_ = rest.substr(9, close - 9);
        cdata_ = true;
        pos_ += close + 3;
        return Token::text;
    }
    // Fail is [[noreturn]], so no return follows.
    Fail("declarações de tipo de documento não são aceites");
}

std::string_view XmlScanner::ReadName() {
    const std::size_t start = pos_;
    while (pos_ < xml_.size() && !EndsName(xml_[pos_]))
        ++pos_;
    // An empty name at the end of input is reported as a cut tag; elsewhere, as a missing name.
    if (pos_ == start)
        Fail(pos_ == xml_.size() ? "acaba a meio de uma etiqueta" : "nome em falta");
    return xml_.substr(start, pos_ - start);
}

void XmlScanner::SkipWhitespace() {
    while (pos_ < xml_.size() && IsWhitespace(xml_[pos_]))
        ++pos_;
}

XmlScanner::Token XmlScanner::ReadStartTag() {
    ++pos_; // '<'
    const std::string_view qualified = ReadName();
    attributes_.clear();
    bool empty = false;
    for (;;) {
        // Recording the position refuses an attribute that follows a value, or the tag's name,
        // with no whitespace, as in "a='1'b='2'".
        const std::size_t before = pos_;
        SkipWhitespace();
        if (pos_ >= xml_.size())
            Fail("acaba a meio de uma etiqueta");
        if (xml_[pos_] == '>') {
            ++pos_;
            break;
        }
        if (xml_[pos_] == '/') {
            if (pos_ + 1 >= xml_.size() || xml_[pos_ + 1] != '>')
                Fail("etiqueta mal fechada");
            pos_ += 2;
            empty = true;
            break;
        }
        if (pos_ == before)
            Fail("atributos sem espaço entre eles");
        const std::string_view attribute = ReadName();
        SkipWhitespace();
        if (pos_ >= xml_.size() || xml_[pos_] != '=')
            Fail("atributo sem valor");
        ++pos_;
        SkipWhitespace();
        if (pos_ >= xml_.size() || (xml_[pos_] != '"' && xml_[pos_] != '\''))
            Fail("valor de atributo sem aspas");
        // The value closes at its own quote character, so the other kind may appear inside.
        const std::size_t close = xml_.find(xml_[pos_], pos_ + 1);
        if (close == std::string_view::npos)
            Fail("valor de atributo por fechar");
        const std::string_view value = xml_.substr(pos_ + 1, close - pos_ - 1);
        if (value.find('<') != std::string_view::npos)
            Fail("'<' num valor de atributo");
        CheckReferences(value);
        // The raw value is stored; AttributeView resolves it only when asked.
        attributes_.emplace_back(attribute, value);
        pos_ = close + 1;
    }
    // A second top-level start tag is refused; sawRoot_ is set by the first.
    if (open_.empty() && sawRoot_)
        Fail("mais de um elemento principal");
    sawRoot_ = true;
    // Checked before any push, so with 256 elements open even an empty-element tag is refused.
    if (open_.size() >= MaxDepth)
        Fail("elementos encaixados a uma profundidade excessiva");
    name_ = LocalPart(qualified);
    if (empty)
        endPending_ = true;
    else
        open_.push_back(qualified);
    return Token::startElement;
}

XmlScanner::Token XmlScanner::ReadEndTag() {
    pos_ += 2; // "</"
    const std::string_view qualified = ReadName();
    SkipWhitespace();
    if (pos_ >= xml_.size() || xml_[pos_] != '>')
        Fail("etiqueta de fim mal fechada");
    ++pos_;
    // Names are compared qualified, so "</x:row>" does not close "<row>".
    if (open_.empty() || open_.back() != qualified)
        Fail("a etiqueta de fim </" + std::string(qualified) + "> não fecha o elemento aberto");
    open_.pop_back();
    name_ = LocalPart(qualified);
    return Token::endElement;
}

void XmlScanner::CheckReferences(std::string_view text) const {
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos;
         amp = text.find('&', amp + 1)) {
        // Each ampersand must begin a reference: "&&amp;" fails at the first one.
        if (ReadReference(text.substr(amp)).length == 0)
            Fail("referência a uma entidade desconhecida ou mal escrita");
    }
}

std::string XmlScanner::Attribute(std::string_view localName) const {
    std::string value;
    const std::string_view view = AttributeView(localName, value);
    // If the view points into `value`, the resolved string is returned as is; otherwise the view,
    // into the part or empty, is copied.
    return view.data() == value.data() ? value : std::string(view);
}

std::string_view XmlScanner::AttributeView(std::string_view localName, std::string& scratch) const {
    // The first attribute with a matching local name wins, so "r:id" and "id" both answer "id".
    for (const auto& [qualified, raw] : attributes_) {
        if (LocalPart(qualified) != localName || IsNamespaceDeclaration(qualified))
            continue;
        // What AppendResolved would change in an attribute's value.
        const bool asWritten = std::none_of(raw.begin(), raw.end(), [](char c) {
            return c == '&' || c == '\r' || c == '\n' || c == '\t';
        });
        // The common case returns a view into the part without copying.
        if (asWritten)
            return raw;
        scratch.clear();
        AppendResolved(scratch, raw, true);
        return scratch;
    }
    return {};
}

void XmlScanner::AppendText(std::string& out) const {
    if (!cdata_) {
        AppendResolved(out, text_, false);
        return;
    }
    // No references in a CDATA section, but its line ends are read as everywhere else.
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] != '\r') {
            out += text_[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text_.size() && text_[i + 1] == '\n')
            ++i;
    }
}

void XmlScanner::AppendElementText(std::string& out) {
    FinishElement(&out);
}

void XmlScanner::SkipElement() {
    FinishElement(nullptr);
}

void XmlScanner::FinishElement(std::string* text) {
    // The element's start was already consumed, so depth begins at 1. Text of nested elements is
    // kept too: <t>a<b>c</b>d</t> appends "acd".
    for (std::size_t depth = 1; depth > 0;) {
        switch (Next()) {
        case Token::startElement:
            ++depth;
            break;
        case Token::endElement:
            --depth;
            break;
        case Token::text:
            if (text != nullptr)
                AppendText(*text);
            break;
        case Token::end:
            Fail("acaba com elementos por fechar"); // Next() refuses it first
        }
    }
}

} // namespace lists
