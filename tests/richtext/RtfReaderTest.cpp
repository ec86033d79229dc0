/*
 * Checks the RTF reader through its HTML output. Helpers turn that HTML back into visible text,
 * pull out each styled span and check that the bytes are valid UTF-8. Parameter tables feed short
 * RTF snippets through RtfToHtml or ReadRtf. The cases cover text, code pages, Unicode escapes
 * with their fallback skipping, skipped destinations, character and paragraph formatting, and the
 * escaping of font names. A final set runs hostile input under ReaderLimits, where the output must
 * stay bounded and still be valid UTF-8.
 */
#include "richtext/RtfReader.h"

#include <gtest/gtest.h>

#include <ostream>

#include <regex>
#include <string>
#include <vector>

namespace {

// The visible text of the reader's HTML: paragraphs end in "\n", line breaks read "|".
std::string VisibleText(const std::string& html) {
    // Walks the HTML once. "<br />" becomes "|", "</p>" becomes a newline, every other tag is
    // skipped whole, entities are decoded and raw newlines are dropped. Example: "<p><span
    // style=\"x\">a&lt;b</span></p>" gives "a<b\n".
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        if (html.compare(i, 6, "<br />") == 0) {
            out += '|';
            i += 6;
        } else if (html.compare(i, 4, "</p>") == 0) {
            out += '\n';
            i += 4;
        } else if (html[i] == '<') {
            // Jumps past the next '>', so attribute text such as style values never counts as
            // visible.
            i = html.find('>', i) + 1;
        } else if (html[i] == '&') {
            const std::size_t end = html.find(';', i);
            const std::string entity = html.substr(i, end - i + 1);
            // Four named entities are decoded. Any other entity is taken as &nbsp; and becomes
            // U+00A0, written as the UTF-8 bytes C2 A0.
            out += entity == "&amp;"    ? "&"
                   : entity == "&lt;"   ? "<"
                   : entity == "&gt;"   ? ">"
                   : entity == "&quot;" ? "\""
                                        : "\xC2\xA0"; // &nbsp;
            i = end + 1;
        } else if (html[i] == '\n') {
            ++i; // layout of the HTML source itself
        } else {
            out += html[i++];
        }
    }
    return out;
}

// One styled span: the value of its style attribute and the text that follows, up to the next tag.
struct Run {
    std::string style;
    std::string text;
};

std::vector<Run> Runs(const std::string& html) {
    // Compiled once. The text group stops at the first '<', so a run holds only the text before
    // any nested tag.
    static const std::regex span(R"re(<span style="([^"]*)">([^<]*))re");
    std::vector<Run> runs;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), span);
         it != std::sregex_iterator(); ++it)
        runs.push_back({(*it)[1].str(), (*it)[2].str()});
    return runs;
}

// The style of the run that holds exactly `text`.
std::string StyleOf(const std::string& html, const std::string& text) {
    // The first run whose whole text matches is taken. When none matches, a marker naming the text
    // is returned, and it then shows in failure messages.
    for (const Run& run : Runs(html))
        if (run.text == text)
            return run.style;
    return "<no run '" + text + "'>";
}

bool IsValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte decides the sequence length: 0xxxxxxx stands alone, 110xxxxx takes one
        // continuation, 1110xxxx two and 11110xxx three. Anything else, including a stray
        // continuation byte, is marked invalid with 9.
        std::size_t extra = c < 0x80         ? 0
                            : (c >> 5) == 6  ? 1
                            : (c >> 4) == 14 ? 2
                            : (c >> 3) == 30 ? 3
                                             : 9;
        // A sequence must fit before the end. For "\xC3" alone, i = 0 and extra = 1 give 1 >= 1,
        // so it is rejected; the added 1 for single bytes means they never fail this check.
        if (extra == 9 || i + extra >= s.size() + (extra == 0 ? 1 : 0))
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2)
                return false;
        i += extra + 1;
    }
    return true;
}

struct TextCase {
    const char* name;
    std::string rtf;
    std::string text;
};

// gtest uses this overload to print a parameter, so failures show the case name and not the raw
// RTF bytes.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class RtfVisibleText : public testing::TestWithParam<TextCase> {};

TEST_P(RtfVisibleText, ShowsExactlyTheDocumentText) {
    EXPECT_EQ(VisibleText(rtf::RtfToHtml(GetParam().rtf)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfVisibleText,
    testing::Values(
        TextCase{"paragraphs", R"({\rtf1\ansi one\par two\par})", "one\ntwo\n"},
        TextCase{"last_paragraph_without_par", R"({\rtf1 one\par two})", "one\ntwo\n"},
        TextCase{"empty_paragraph_keeps_its_line", R"({\rtf1 a\par\par b})", "a\n\xC2\xA0\nb\n"},
        TextCase{"line_break", R"({\rtf1 a\line b})", "a|b\n"},
        TextCase{"source_line_ends_are_not_text", "{\\rtf1 a\r\nb}", "ab\n"},
        TextCase{"backslash_newline_is_a_paragraph", "{\\rtf1 a\\\nb}", "a\nb\n"},
        TextCase{"groups_are_transparent_to_text", R"({\rtf1 a{\b b}c})", "abc\n"},
        TextCase{"escaped_symbols", R"({\rtf1 \{x\}\\})", "{x}\\\n"},
        TextCase{"html_specials_are_text", R"({\rtf1 <b>&"q"})", "<b>&\"q\"\n"},
        TextCase{"hex_under_default_1252", R"({\rtf1 c\'e1lculo \'80})",
                 "c\xC3\xA1lculo \xE2\x82\xAC\n"},
        TextCase{"hex_upper_case_digits", R"({\rtf1 \'C7\'E3})", "\xC3\x87\xC3\xA3\n"},
        TextCase{"hex_under_declared_1250", R"({\rtf1\ansi\ansicpg1250 \'b9})", "\xC4\x85\n"},
        TextCase{"hex_under_declared_1251", R"({\rtf1\ansi\ansicpg1251 \'c4})", "\xD0\x94\n"},
        TextCase{"unknown_code_page_reads_as_1252", R"({\rtf1\ansicpg99999 \'e9})", "\xC3\xA9\n"},
        TextCase{"raw_8bit_byte_under_code_page", "{\\rtf1 \xe7}", "\xC3\xA7\n"},
        TextCase{"font_charset_overrides_code_page",
                 R"({\rtf1{\fonttbl{\f1\fcharset238 Arial CE;}}\f1\'b9})", "\xC4\x85\n"},
        TextCase{"unicode_skips_one_fallback", R"({\rtf1 \u233?x})", "\xC3\xA9x\n"},
        TextCase{"unicode_negative_value", R"({\rtf1 \u-3972?})", "\xEF\x81\xBC\n"},
        TextCase{"unicode_fallback_hex_skipped", R"({\rtf1 \u231\'e7a})",
                 "\xC3\xA7"
                 "a\n"},
        TextCase{"uc2_skips_two", R"({\rtf1\uc2 \u233 XYz})", "\xC3\xA9z\n"},
        TextCase{"uc0_skips_nothing", R"({\rtf1\uc0 \u233 X})", "\xC3\xA9X\n"},
        TextCase{"uc_is_scoped_to_its_group", R"({\rtf1{\uc2 a}\u233 XY})", "a\xC3\xA9Y\n"},
        TextCase{"group_end_stops_fallback_skip", R"({\rtf1{\uc3\u233}xy})", "\xC3\xA9xy\n"},
        TextCase{"surrogate_pair", R"({\rtf1 \u-10179?\u-8704?})", "\xF0\x9F\x98\x80\n"},
        TextCase{"lone_low_surrogate", R"({\rtf1 \u-8704?a})",
                 "\xEF\xBF\xBD"
                 "a\n"},
        TextCase{"lone_high_surrogate", R"({\rtf1 \u-10179?a})",
                 "\xEF\xBF\xBD"
                 "a\n"},
        TextCase{"starred_destination_skipped", R"({\rtf1 a{\*\unknown secret {nested}}b})",
                 "ab\n"},
        TextCase{"known_destinations_skipped",
                 R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}{\pict 0a0b}x})",
                 "x\n"},
        TextCase{"tables_are_not_text",
                 R"({\rtf1{\fonttbl{\f0 Tahoma;}}{\colortbl;\red1\green2\blue3;}x})", "x\n"},
        TextCase{"field_shows_its_result",
                 R"({\rtf1{\field{\*\fldinst HYPERLINK "http://a"}{\fldrslt shown}}})", "shown\n"},
        TextCase{"unknown_words_ignored", R"({\rtf1 a\foobar b\zz12 c\x-3 d})", "abcd\n"},
        TextCase{"word_delimiter_space_consumed", R"({\rtf1\b  two})", " two\n"},
        TextCase{"special_characters",
                 R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\~})",
                 "\xE2\x80\x94\xE2\x80\x93\xE2\x80\xA2\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80"
                 "\x9D\xC2\xA0\n"},
        TextCase{"tab", R"({\rtf1 a\tab b})", "a\tb\n"},
        TextCase{"binary_data_skipped", "{\\rtf1 a\\bin4 {}}\\b}", "ab\n"},
        TextCase{"control_characters_dropped",
                 std::string("{\\rtf1 a\x01\x00"
                             "z}",
                             12),
                 "az\n"},
        TextCase{"empty_document", "", ""}),
    [](const testing::TestParamInfo<TextCase>& p) { return p.param.name; });

TEST(RtfFormatting, CharacterFormatsFollowControlWordsAndGroups) {
    const std::string html =
        rtf::RtfToHtml(R"({\rtf1 n{\b B}{\i I}{\ul U}{\b\i BI\b0 i}{\b\ul x\ulnone y\plain z}})");
    struct Expect {
        const char* text;
        bool bold, italic, underline;
    };
    for (const Expect& e : {Expect{"n", false, false, false}, Expect{"B", true, false, false},
                            Expect{"I", false, true, false}, Expect{"U", false, false, true},
                            Expect{"BI", true, true, false}, Expect{"i", false, true, false},
                            Expect{"x", true, false, true}, Expect{"y", true, false, false},
                            Expect{"z", false, false, false}}) {
        const std::string style = StyleOf(html, e.text);
        SCOPED_TRACE(std::string(e.text) + ": " + style);
        // Each property is detected by the presence of its exact CSS text in the run's style.
        EXPECT_EQ(style.find("font-weight:700") != std::string::npos, e.bold);
        EXPECT_EQ(style.find("font-style:italic") != std::string::npos, e.italic);
        EXPECT_EQ(style.find("text-decoration:underline") != std::string::npos, e.underline);
    }
}

// \fs counts half-points, so 28 gives 14pt and 17 gives 8.5pt; \fs0 and the overlong value must
// come out as 1pt and 500pt. The colour table's first entry is empty, and \cf0 and \cf9 (beyond
// the table) give no colour at all. \pard drops \qc, so the second paragraph is left-aligned.
TEST(RtfFormatting, FontSizesFontsColoursAndAlignment) {
    const std::string html = rtf::RtfToHtml(
        R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss\fcharset0 Tahoma;}{\f1\froman{\*\panose 02}Times New Roman;}})"
        R"({\colortbl;\red255\green0\blue0;\red0\green0\blue128;})"
        R"(\pard\qc\fs28 T\par\pard\fs17 s{\f1 r}{\cf2 n}{\cf1 e}{\cf0 a}{\cf9 o}{\fs0 m}{\fs99999999999 h}\par})");
    struct Expect {
        const char* text;
        const char* contains;
    };
    for (const Expect& e :
         {Expect{"T", "font-size:14pt;font-family:'Tahoma';"}, Expect{"s", "font-size:8.5pt;"},
          Expect{"r", "font-family:'Times New Roman';"}, Expect{"n", "color:#000080;"},
          Expect{"e", "color:#ff0000;"}, Expect{"m", "font-size:1pt;"},
          Expect{"h", "font-size:500pt;"}}) {
        SCOPED_TRACE(e.text);
        EXPECT_NE(StyleOf(html, e.text).find(e.contains), std::string::npos)
            << StyleOf(html, e.text);
    }
    for (const char* plain : {"a", "o"})
        EXPECT_EQ(StyleOf(html, plain).find("color:"), std::string::npos) << plain;
    // The paragraph's alignment must be followed directly by the first span. "T" gets Tahoma from
    // \deff0 without any \f.
    EXPECT_NE(
        html.find("text-align:center\"><span style=\"font-size:14pt;font-family:'Tahoma';\">T"),
        std::string::npos)
        << html;
    EXPECT_NE(html.find("text-align:left\"><span style=\"font-size:8.5pt;"), std::string::npos);
}

TEST(RtfFormatting, FontNamesCannotBreakOutOfTheStyleAttribute) {
    const std::string html = rtf::RtfToHtml(R"({\rtf1{\fonttbl{\f0 Evil'"><script>x;}}\f0 t})");
    EXPECT_EQ(html.find("<script"), std::string::npos) << html;
    // Quote marks and angle brackets are removed from the font name, and ';' ends the table entry.
    // So "Evil'\"><script>x" becomes "Evilscriptx" inside single quotes.
    EXPECT_NE(StyleOf(html, "t").find("font-family:'Evilscriptx';"), std::string::npos) << html;
}

struct HostileCase {
    const char* name;
    std::string rtf;
    std::string visibleTail; // what must still be shown at the end, if anything
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class RtfHostileInput : public testing::TestWithParam<HostileCase> {};

// The output may pass the cap by up to 1024 bytes. Whatever is cut, the HTML must still be valid
// UTF-8 and the visible text must end with the case's tail; an empty tail checks only the first
// two conditions.
TEST_P(RtfHostileInput, FinishesWithBoundedValidOutput) {
    rtf::ReaderLimits limits;
    limits.maxOutputBytes = 64 * 1024;
    const rtf::ReadResult result = rtf::ReadRtf(GetParam().rtf, limits);
    EXPECT_LE(result.html.size(), limits.maxOutputBytes + 1024);
    EXPECT_TRUE(IsValidUtf8(result.html));
    const std::string text = VisibleText(result.html);
    const std::string& tail = GetParam().visibleTail;
    // Ensures the substr below never starts before the beginning of the text.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

std::string Repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// Every byte value from 0 to 255, four times over: 1024 bytes including NUL, braces, backslashes
// and bytes that cannot start UTF-8.
std::string AllBytes() {
    std::string out;
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b)
            out += static_cast<char>(b);
    return out;
}

// deep_nesting expects "y" to show once the braces balance again. In huge_uc the fallback skip
// must end before the thousand x's run out, so the last "x" shows before "ok". In
// huge_unicode_value an out-of-range value becomes U+FFFD, "?" is skipped as fallback, and " ok"
// keeps its space because '?' was not a delimiter. In bad_hex "zz" is not hex and stays text;
// half_hex shows its lone digit "4".
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfHostileInput,
    testing::Values(
        HostileCase{"deep_nesting_dropped_then_balanced",
                    Repeat("{", 100000) + "x" + Repeat("}", 100000) + "y", "y\n"},
        HostileCase{"only_opening_braces", Repeat("{", 1000000), ""},
        HostileCase{"only_closing_braces", Repeat("}", 1000000) + "z", "z\n"},
        HostileCase{"endless_text", Repeat("abcdefgh", 1000000), ""},
        HostileCase{"endless_paragraphs", Repeat("\\par ", 500000), ""},
        HostileCase{"endless_line_breaks", Repeat("\\line ", 500000), ""},
        HostileCase{"endless_format_changes", Repeat("\\b x\\b0 y", 200000), ""},
        HostileCase{"huge_font_table", "{\\fonttbl" + Repeat("{\\f7 A;}", 100000) + "}ok", "ok\n"},
        HostileCase{"huge_colour_table", "{\\colortbl" + Repeat("\\red9;", 200000) + "}ok", "ok\n"},
        HostileCase{"long_control_word", "\\" + std::string(200000, 'q') + " ok", "ok\n"},
        HostileCase{"long_parameter", "\\fs" + std::string(200000, '9') + " ok", "ok\n"},
        HostileCase{"huge_binary_length", "a\\bin99999999999999999 hidden", ""},
        HostileCase{"negative_binary_length", "\\bin-5 ok", "ok\n"},
        HostileCase{"huge_uc", "\\uc2147483647\\u65 " + std::string(1000, 'x') + "}ok", "xok\n"},
        HostileCase{"huge_unicode_value", "\\u99999999999? ok", "\xEF\xBF\xBD ok\n"},
        HostileCase{"dangling_backslash", "ok\\", "ok\n"},
        HostileCase{"dangling_hex", "ok\\'", "ok\n"}, HostileCase{"half_hex", "ok\\'4", "ok4\n"},
        HostileCase{"bad_hex", "\\'zzok", "zzok\n"},
        HostileCase{"dangling_unicode", "ok\\u", "ok\n"},
        HostileCase{"dangling_star", "ok{\\*", "ok\n"},
        HostileCase{"every_byte_value", AllBytes(), ""}),
    [](const testing::TestParamInfo<HostileCase>& p) { return p.param.name; });

TEST(RtfLimits, OutputCapMarksTheResultTruncated) {
    rtf::ReaderLimits limits;
    limits.maxOutputBytes = 1000;
    // "word " repeated 10000 times is 50000 bytes of plain text, far over the 1000-byte cap. The
    // result must be marked truncated and stay under 2000 bytes.
    const rtf::ReadResult cut = rtf::ReadRtf(Repeat("word ", 10000), limits);
    EXPECT_TRUE(cut.truncated);
    EXPECT_LE(cut.html.size(), 2000u);
    const rtf::ReadResult whole = rtf::ReadRtf("{\\rtf1 short}", limits);
    // The same limits with a short input must not be marked truncated.
    EXPECT_FALSE(whole.truncated);
}

TEST(RtfLimits, ContentBeyondTheGroupDepthIsDroppedButShallowerContentStays) {
    rtf::ReaderLimits limits;
    limits.maxGroupDepth = 3;
    // With a depth of 3, "a", "b" and "c" sit at depths 1 to 3 and show. "d", "e" and "f" sit at
    // depths 4 and 5 and are dropped. "g", "h" and "i" are back at depths 3 to 1 and "j" is at the
    // top, giving "abcghij".
    const std::string html = rtf::ReadRtf("{a{b{c{d{e}f}g}h}i}j", limits).html;
    EXPECT_EQ(VisibleText(html), "abcghij\n");
}

} // namespace
