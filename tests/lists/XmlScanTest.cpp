// The scanner of workbook parts: what well-formed parts hold, read as XML reads them, and the
// damaged or hostile parts it refuses with the workbook's message.
#include "lists/XmlScan.h"
#include "lists/ListError.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using lists::XmlScanner;
using Token = XmlScanner::Token;

// Chooses between Attribute, which returns an owned string, and AttributeView, which returns a
// view backed by the part or by a caller's scratch buffer.
enum class AttributeRead { copied, viewed };

// The tokens of a part in one line: "<c r=A1>", "'text'", "</c>"; the attributes asked for
// are those named in `attributes`, read as copies or as views with one scratch buffer.
std::string Events(std::string_view xml, std::initializer_list<std::string_view> attributes = {},
                   AttributeRead read = AttributeRead::copied) {
    // "p" is the part name that appears in refusal messages, as in "p não é XML válido".
    XmlScanner scanner(xml, "p");
    std::string events;
    // One scratch buffer serves every attribute view. Each view is copied into value before the
    // next call can overwrite it.
    std::string scratch;
    // Any token other than a start or end tag is printed as quoted text.
    for (Token token = scanner.Next(); token != Token::end; token = scanner.Next()) {
        if (token == Token::startElement) {
            events += "<" + std::string(scanner.Name());
            for (const std::string_view attribute : attributes) {
                const std::string value =
                    read == AttributeRead::copied
                        ? scanner.Attribute(attribute)
                        : std::string(scanner.AttributeView(attribute, scratch));
                // An empty value prints nothing, so a missing attribute and one set to "" look
                // alike here.
                if (!value.empty())
                    events += " " + std::string(attribute) + "=" + value;
            }
            events += ">";
        } else if (token == Token::endElement) {
            // A self-closing tag yields a start and an end token, so "<b/>" prints as "<b></b>".
            events += "</" + std::string(scanner.Name()) + ">";
        } else {
            // AppendText appends to its argument, so each text token gets a fresh string.
            std::string text;
            scanner.AppendText(text);
            events += "'" + text + "'";
        }
    }
    return events;
}

struct ReadCase {
    const char* name;
    std::string xml;
    std::string events;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class WellFormedPart : public ::testing::TestWithParam<ReadCase> {};

TEST_P(WellFormedPart, ReadAsXmlReadsIt) {
    // Asking for "id" finds r:id, because prefixes are dropped from attribute names while xmlns
    // declarations are never reported as attributes.
    EXPECT_EQ(Events(GetParam().xml, {"r", "t", "id"}), GetParam().events);
}

// Attributes read as views (where they lie, or resolved into one scratch buffer) are the same.
TEST_P(WellFormedPart, AttributeViewsReadTheSame) {
    EXPECT_EQ(Events(GetParam().xml, {"r", "t", "id"}, AttributeRead::viewed), GetParam().events);
}

// In line_ends, CR LF and a lone CR both become LF, while &#13; stays a CR. In
// attribute_whitespace, the CR LF pair becomes one space and the tab another, but &#10; keeps its
// newline. The UTF-16 input holds NUL bytes, so its length is given outright.
INSTANTIATE_TEST_SUITE_P(
    Table, WellFormedPart,
    ::testing::Values(
        ReadCase{"declaration_comment_and_instruction",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<!-- c -->"
                 "<a><?pi x?><b/></a>\n",
                 "<a><b></b></a>"},
        ReadCase{"prefixes_left_out_and_namespaces_not_attributes",
                 "<x:c xmlns:x=\"urn:x\" xmlns:r=\"urn:r\" r:id=\"rId1\" t='s'/>",
                 "<c t=s id=rId1></c>"},
        ReadCase{"references_resolved", "<t>&lt;&amp;&gt;&quot;&apos; &#233;&#xE9; &#x1F600;</t>",
                 "<t>'<&>\"' \xC3\xA9\xC3\xA9 \xF0\x9F\x98\x80'</t>"},
        ReadCase{"line_ends_read_as_xml_reads_them", "<t>a\r\nb\rc&#13;</t>", "<t>'a\nb\nc\r'</t>"},
        ReadCase{"attribute_whitespace_is_a_space", "<c r=\"A\r\n1\tB\" t=\"&#10;\"/>",
                 "<c r=A 1 B t=\n></c>"},
        ReadCase{"attribute_tab_or_newline_alone_is_a_space", "<c r=\"A\tB\" t=\"C\nD\"/>",
                 "<c r=A B t=C D></c>"},
        ReadCase{"cdata_kept_as_written", "<t><![CDATA[<b>&amp;\r\n]]></t>", "<t>'<b>&amp;\n'</t>"},
        ReadCase{"utf8_mark_skipped", "\xEF\xBB\xBF<t>Jo\xC3\xA3o</t>", "<t>'Jo\xC3\xA3o'</t>"},
        ReadCase{"utf16_converted", std::string("\xFF\xFE<\0t\0>\0\xE3\0<\0/\0t\0>\0", 18),
                 "<t>'\xC3\xA3'</t>"},
        ReadCase{"latin1_declared_converted",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>Jo\xE3o</t>",
                 "<t>'Jo\xC3\xA3o'</t>"},
        ReadCase{"spaces_inside_tags", "<a  r = \"1\" ></a >", "<a r=1></a>"}));

// A part that must be refused; the only expectation is the kind of error.
struct RefusedCase {
    const char* name;
    std::string xml;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedPart : public ::testing::TestWithParam<RefusedCase> {};

// rfind at position 0 tests that the message starts with the workbook prefix, whatever detail
// follows in the parentheses.
TEST_P(DamagedPart, RefusedWithTheWorkbookMessage) {
    try {
        // Only attribute r is asked for, so each refusal must come from scanning the part itself.
        Events(GetParam().xml, {"r"});
        FAIL() << "read without complaint";
    } catch (const lists::ListError& error) {
        EXPECT_EQ(
            std::string(error.what()).rfind("O livro está danificado: p não é XML válido (", 0), 0u)
            << error.what();
    }
}

// Among the refusals are a document type declaring entities that expand one another, and nesting
// one level past MaxDepth.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedPart,
    ::testing::Values(
        RefusedCase{"empty", ""}, RefusedCase{"only_a_declaration", "<?xml version=\"1.0\"?>"},
        RefusedCase{"cut_in_a_tag", "<a><b r=\"1"}, RefusedCase{"cut_in_an_element", "<a><b>x"},
        RefusedCase{"end_tag_of_another_element", "<a><b></a></b>"},
        RefusedCase{"end_tag_without_start", "<a></a></a>"}, RefusedCase{"two_roots", "<a/><b/>"},
        RefusedCase{"text_outside", "<a/>x"}, RefusedCase{"unknown_entity", "<a>&nbsp;</a>"},
        RefusedCase{"bare_ampersand", "<a>R&D</a>"}, RefusedCase{"reference_to_nul", "<a>&#0;</a>"},
        RefusedCase{"reference_beyond_unicode", "<a>&#x110000;</a>"},
        RefusedCase{"entity_in_attribute", "<a r=\"&x;\"/>"},
        RefusedCase{"less_than_in_attribute", "<a r=\"<\"/>"},
        RefusedCase{"attribute_without_quotes", "<a r=1/>"},
        RefusedCase{"attributes_run_together", "<a r=\"1\"t=\"2\"/>"},
        RefusedCase{"document_type_with_entities",
                    "<!DOCTYPE a [<!ENTITY x \"xxxxxxxx\"><!ENTITY y \"&x;&x;&x;\">]><a>&y;</a>"},
        RefusedCase{"comment_not_closed", "<a><!-- x</a>"},
        RefusedCase{"cdata_not_closed", "<a><![CDATA[x</a>"},
        RefusedCase{"bytes_not_utf8", "<a>Jo\xE3o</a>"},
        RefusedCase{"unknown_encoding", "<?xml version=\"1.0\" encoding=\"X-NENHUMA\"?><a/>"},
        RefusedCase{"odd_utf16", std::string("\xFF\xFE<\0a\0/\0>", 9)},
        RefusedCase{"nested_too_deep", [] {
                        // Builds MaxDepth + 1 open tags and never closes them.
                        std::string xml;
                        for (std::size_t i = 0; i <= XmlScanner::MaxDepth; ++i)
                            xml += "<a>";
                        return xml;
                    }()}));

// AppendElementText gathers the text of the current element and its children ("a", "b", "c") and
// consumes its end tag. SkipElement passes over rPh whole, so its "x" never appears. After the
// last t, the next token closes si.
TEST(XmlScanner, ElementTextAndSkipStayInsideTheElement) {
    XmlScanner scanner("<si><t>a<b>b</b>c</t><rPh><t>x</t></rPh><t>d</t></si>", "p");
    std::string text;
    ASSERT_EQ(scanner.Next(), Token::startElement); // si
    ASSERT_EQ(scanner.Next(), Token::startElement); // t
    scanner.AppendElementText(text);
    ASSERT_EQ(scanner.Next(), Token::startElement); // rPh
    scanner.SkipElement();
    ASSERT_EQ(scanner.Next(), Token::startElement); // t
    scanner.AppendElementText(text);
    EXPECT_EQ(text, "abcd");
    EXPECT_EQ(scanner.Next(), Token::endElement);
    EXPECT_EQ(scanner.Name(), "si");
    EXPECT_EQ(scanner.Next(), Token::end);
}

} // namespace
