/*
 * Converts RTF to styled HTML in one forward pass of Parser over the input. Step dispatches each
 * byte: braces save or restore the whole GroupState, a backslash starts a control word or symbol,
 * and other bytes are text. The current Destination decides where text bytes go: into the font
 * table, the colour table, nowhere, or into paragraph_ as decoded characters inside spans that
 * carry inline styles. EndParagraph moves paragraph_ into html_ wrapped in a styled <p>. Groups
 * beyond maxGroupDepth are only counted and read as Skip, and reaching maxOutputBytes sets
 * truncated_, which ends the loop in Run.
 */
#include "richtext/RtfReader.h"

#include "text/CodePages.h"
#include "text/HexDigit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace rtf {
namespace {

constexpr std::size_t kMaxWordLetters = 32; // longer control words are unknown words
constexpr int kDefaultCodePage = 1252;
constexpr int kDefaultHalfPoints = 24;
constexpr char32_t kReplacement = 0xFFFD;

enum class Destination { Text, FontTable, ColourTable, Skip };
// The enumerator order must match kAlign in EndParagraph, which indexes that array by the
// enumerator's value.
enum class Alignment { Left, Centre, Right, Justify };

// OpenSpan compares whole CharFormat values to decide whether a new span is needed, so every field
// here should affect SpanStyle.
struct CharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = kDefaultHalfPoints;
    int font = -1; // -1: the document's default font
    int colour = 0;
    bool operator==(const CharFormat&) const = default;
};

struct GroupState {
    CharFormat format;
    Alignment alignment = Alignment::Left;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
};

struct Font {
    std::string name;
    int codePage = 0; // 0: the document's code page
};

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    // Stays true until a \red, \green or \blue word arrives; automatic entries produce no color
    // style.
    bool automatic = true;
};

struct ControlWord {
    std::string word;
    bool hasParameter = false;
    int parameter = 0;
};

// Destinations whose content is never shown. Unknown destinations marked with \* are
// skipped as well; these are the common ones that writers emit without the mark.
bool IsSkippedDestination(std::string_view word) {
    static constexpr std::array<std::string_view, 40> kSkipped = {
        "stylesheet", "info",      "pict",      "header",       "headerl",    "headerr",
        "headerf",    "footer",    "footerl",   "footerr",      "footerf",    "footnote",
        "object",     "fldinst",   "themedata", "datastore",    "listtable",  "rsidtbl",
        "generator",  "xmlnstbl",  "mmathPr",   "filetbl",      "revtbl",     "annotation",
        "atnid",      "atnauthor", "bkmkstart", "bkmkend",      "nonshppict", "shppict",
        "txe",        "xe",        "tc",        "private",      "userprops",  "docvar",
        "background", "falt",      "panose",    "latentstyles",
    };
    return std::find(kSkipped.begin(), kSkipped.end(), word) != kSkipped.end() ||
           word == "listoverridetable" || word == "colorschememapping" || word == "fontemb" ||
           word == "fontfile" || word == "shp";
}

// Maps an \fcharset value to a code page; unlisted values give 0, which CurrentCodePage replaces
// with the document's code page.
int CodePageOfCharset(int charset) {
    switch (charset) {
    case 77:
        return 10000;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0;
    }
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Callers pass only code points up to 0x10FFFF that are not surrogates (AppendCharacter ensures
// this). U+00A0 gives 0xC0|2 = 0xC2, then 0x80|0x20 = 0xA0.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Only the four characters that are significant in HTML text and double-quoted attributes are
// turned into entities; everything else is UTF-8.
void AppendEscaped(std::string& out, char32_t cp) {
    switch (cp) {
    case '&':
        out += "&amp;";
        return;
    case '<':
        out += "&lt;";
        return;
    case '>':
        out += "&gt;";
        return;
    case '"':
        out += "&quot;";
        return;
    default:
        AppendUtf8(out, cp);
    }
}

// Components are already clamped to 0..255, so each gives two digits: red 255, green 128, blue 0
// give "#ff8000".
std::string HexColour(const Colour& c) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "#";
    for (int v : {c.red, c.green, c.blue}) {
        out += kDigits[(v >> 4) & 0xF];
        out += kDigits[v & 0xF];
    }
    return out;
}

// Font names end up inside a style attribute: keep only harmless characters.
bool IsFontNameChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == ' ' || c == '-' || c == '_' || c == '.';
}

class Parser {
public:
    Parser(std::string_view input, const ReaderLimits& limits) : in_(input), limits_(limits) {}

    // Stops at the end of input or right after the output cap is reached; EndDocument then emits
    // the last paragraph.
    ReadResult Run() {
        while (pos_ < in_.size() && !truncated_)
            Step();
        EndDocument();
        return {std::move(html_), truncated_};
    }

private:
    void Step() {
        const char c = in_[pos_++];
        switch (c) {
        case '{':
            OpenGroup();
            break;
        case '}':
            CloseGroup();
            break;
        case '\\':
            ReadControl();
            break;
        case '\r':
        case '\n':
            break;
        default:
            if (!ConsumeFallback())
                TextByte(static_cast<unsigned char>(c));
        }
    }

    // ---- groups -------------------------------------------------------------------------

    void OpenGroup() {
        skipCount_ = 0;
        ignorableNext_ = false;
        // Once the depth limit is hit, nested groups are only counted, so stack_ stays bounded;
        // CurrentDestination reports Skip until the counter returns to zero.
        if (overflowDepth_ > 0 || stack_.size() >= limits_.maxGroupDepth) {
            ++overflowDepth_;
            return;
        }
        stack_.push_back(state_);
    }

    void CloseGroup() {
        skipCount_ = 0;
        ignorableNext_ = false;
        if (overflowDepth_ > 0) {
            --overflowDepth_;
            return;
        }
        if (stack_.empty())
            return; // unbalanced closing brace: nothing to restore
        // A font entry not ended by ';' is committed when its group closes, before the outer state
        // is restored.
        if (state_.destination == Destination::FontTable)
            CommitFont();
        state_ = stack_.back();
        stack_.pop_back();
    }

    Destination CurrentDestination() const {
        return overflowDepth_ > 0 ? Destination::Skip : state_.destination;
    }

    // ---- control words and symbols ------------------------------------------------------

    void ReadControl() {
        // A backslash as the last byte is dropped.
        if (pos_ >= in_.size())
            return;
        const char c = in_[pos_];
        if (IsLetter(c)) {
            const ControlWord word = ReadWord();
            // A control word used as fallback is dropped, but \bin still skips its data so those
            // bytes are not read as RTF.
            if (ConsumeFallback()) {
                if (word.word == "bin")
                    SkipBinary(word);
                return;
            }
            HandleWord(word);
        } else if (c == '\'') {
            ++pos_;
            const int byte = ReadHexByte();
            // With bad hex digits pos_ has not moved, so the characters after \' are read as
            // ordinary text.
            if (ConsumeFallback() || byte < 0)
                return;
            TextByte(static_cast<unsigned char>(byte), /*escaped=*/true);
        } else {
            ++pos_;
            if (ConsumeFallback())
                return;
            HandleSymbol(c);
        }
    }

    ControlWord ReadWord() {
        ControlWord w;
        while (pos_ < in_.size() && IsLetter(in_[pos_])) {
            if (w.word.size() < kMaxWordLetters + 1)
                w.word += in_[pos_];
            ++pos_;
        }
        bool negative = false;
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        std::int64_t value = 0;
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
            w.hasParameter = true;
            // The value saturates at INT32_MAX, so "\fs99999999999" cannot overflow and fs then
            // clamps it to 1000.
            value = std::min<std::int64_t>(value * 10 + (in_[pos_] - '0'), INT32_MAX);
            ++pos_;
        }
        w.parameter = static_cast<int>(negative ? -value : value);
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        return w;
    }

    int ReadHexByte() {
        if (pos_ + 2 > in_.size())
            return -1;
        const int high = text::HexValue(in_[pos_]);
        const int low = text::HexValue(in_[pos_ + 1]);
        if (high < 0 || low < 0)
            return -1;
        pos_ += 2;
        return high * 16 + low;
    }

    void SkipBinary(const ControlWord& w) {
        // A negative count skips nothing, and the skip stops at the end of input, so pos_ never
        // passes in_.size().
        const auto count = static_cast<std::size_t>(std::max(w.parameter, 0));
        pos_ += std::min(count, in_.size() - pos_);
    }

    void HandleSymbol(char c) {
        if (c == '*') {
            ignorableNext_ = true;
            return;
        }
        // Outside text, escaped braces and backslashes still reach TextByte as bytes, where the
        // table handlers or Skip filter them.
        if (CurrentDestination() != Destination::Text) {
            if (c == '\\' || c == '{' || c == '}')
                TextByte(static_cast<unsigned char>(c));
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            EmitCodePoint(static_cast<char32_t>(c));
            break;
        case '~':
            EmitCodePoint(0x00A0);
            break;
        case '_':
            EmitCodePoint(0x2011);
            break;
        // A backslash followed by a line end is a paragraph break.
        case '\r':
        case '\n':
            EndParagraph();
            break;
        default: // optional hyphen, index and formula marks: nothing to show
            break;
        }
    }

    void HandleWord(const ControlWord& w) {
        // Handled before the \* and Skip checks, so binary data is skipped even inside skipped
        // destinations.
        if (w.word == "bin") {
            SkipBinary(w);
            return;
        }
        // Any word right after \*, known or not, turns the whole current group into Skip.
        if (ignorableNext_) {
            ignorableNext_ = false;
            state_.destination = Destination::Skip;
            return;
        }
        const Destination destination = CurrentDestination();
        if (destination == Destination::Skip)
            return;
        // Destination and document words are honoured in every shown destination, before the
        // handlers for that destination.
        if (HandleDestinationWord(w) || HandleDocumentWord(w))
            return;
        switch (destination) {
        case Destination::FontTable:
            HandleFontTableWord(w);
            break;
        case Destination::ColourTable:
            HandleColourTableWord(w);
            break;
        case Destination::Text:
            if (!HandleParagraphWord(w) && !HandleCharacterWord(w))
                HandleSpecialCharacterWord(w);
            break;
        case Destination::Skip:
            break;
        }
    }

    bool HandleDestinationWord(const ControlWord& w) {
        if (w.word == "fonttbl") {
            state_.destination = Destination::FontTable;
        } else if (w.word == "colortbl") {
            state_.destination = Destination::ColourTable;
            pendingColour_ = {};
        } else if (IsSkippedDestination(w.word)) {
            state_.destination = Destination::Skip;
        } else {
            return false;
        }
        return true;
    }

    bool HandleDocumentWord(const ControlWord& w) {
        if (w.word == "ansicpg") {
            // Unknown code pages are ignored and the previous one stays in use.
            if (w.hasParameter && text::IsKnownCodePage(w.parameter))
                codePage_ = w.parameter;
        } else if (w.word == "ansi") {
            codePage_ = kDefaultCodePage;
        } else if (w.word == "mac") {
            codePage_ = 10000;
        } else if (w.word == "pc") {
            codePage_ = 437;
        } else if (w.word == "pca") {
            codePage_ = 850;
        } else if (w.word == "deff") {
            defaultFont_ = w.parameter;
        } else {
            return false;
        }
        return true;
    }

    void HandleFontTableWord(const ControlWord& w) {
        // \f in the font table commits the open entry and starts a new one; \fcharset sets the
        // code page of the open entry.
        if (w.word == "f") {
            CommitFont();
            tableFont_ = w.parameter;
            tableFontOpen_ = true;
        } else if (w.word == "fcharset") {
            tableFontCodePage_ = CodePageOfCharset(w.parameter);
        }
    }

    void HandleColourTableWord(const ControlWord& w) {
        // A missing parameter counts as 0; the component becomes part of the colour only when the
        // next ';' arrives.
        const int value = std::clamp(w.parameter, 0, 255);
        if (w.word == "red")
            pendingColour_.red = value;
        else if (w.word == "green")
            pendingColour_.green = value;
        else if (w.word == "blue")
            pendingColour_.blue = value;
        else
            return;
        pendingColour_.automatic = false;
    }

    bool HandleParagraphWord(const ControlWord& w) {
        if (w.word == "par" || w.word == "sect" || w.word == "page")
            EndParagraph();
        else if (w.word == "line")
            EmitLineBreak();
        else if (w.word == "pard")
            state_.alignment = Alignment::Left;
        else if (w.word == "ql")
            state_.alignment = Alignment::Left;
        else if (w.word == "qc")
            state_.alignment = Alignment::Centre;
        else if (w.word == "qr")
            state_.alignment = Alignment::Right;
        else if (w.word == "qj")
            state_.alignment = Alignment::Justify;
        else
            return false;
        return true;
    }

    bool HandleCharacterWord(const ControlWord& w) {
        CharFormat& f = state_.format;
        // A bare word or a nonzero parameter turns a property on, so \b turns bold on and \b0
        // turns it off.
        const bool on = !w.hasParameter || w.parameter != 0;
        if (w.word == "plain")
            f = CharFormat{};
        else if (w.word == "b")
            f.bold = on;
        else if (w.word == "i")
            f.italic = on;
        else if (w.word == "ul" || w.word == "uld" || w.word == "uldb" || w.word == "ulw")
            f.underline = on;
        else if (w.word == "ulnone")
            f.underline = false;
        else if (w.word == "fs")
            f.halfPoints = std::clamp(w.hasParameter ? w.parameter : kDefaultHalfPoints, 2, 1000);
        else if (w.word == "f")
            f.font = w.parameter;
        else if (w.word == "cf")
            f.colour = w.parameter;
        else if (w.word == "uc")
            state_.unicodeSkip = std::clamp(w.parameter, 0, 255);
        else if (w.word == "u")
            EmitUnicode(w.parameter);
        else
            return false;
        return true;
    }

    void HandleSpecialCharacterWord(const ControlWord& w) {
        static const std::map<std::string_view, char32_t> kSpecial = {
            {"tab", U'\t'},      {"emdash", 0x2014},  {"endash", 0x2013},    {"bullet", 0x2022},
            {"lquote", 0x2018},  {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
            {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005},
        };
        const auto it = kSpecial.find(w.word);
        if (it != kSpecial.end())
            EmitCodePoint(it->second);
        // every other control word is unknown here and ignored
    }

    // ---- tables -------------------------------------------------------------------------

    void CommitFont() {
        if (!tableFontOpen_)
            return;
        // Once maxFonts indices are stored, new indices are dropped, but an index already stored
        // can still be redefined.
        if (fonts_.size() < limits_.maxFonts || fonts_.count(tableFont_) != 0)
            fonts_[tableFont_] = Font{tableFontName_, tableFontCodePage_};
        tableFontOpen_ = false;
        tableFontName_.clear();
        tableFontCodePage_ = 0;
    }

    void FontTableByte(unsigned char byte) {
        const char c = static_cast<char>(byte);
        if (c == ';')
            CommitFont();
        else if (tableFontOpen_ && IsFontNameChar(c) &&
                 tableFontName_.size() < limits_.maxFontNameBytes)
            tableFontName_ += c;
    }

    void ColourTableByte(unsigned char byte) {
        // Each ';' appends the pending colour, which stays automatic if no component was set since
        // the previous ';'.
        if (byte != ';')
            return;
        if (colours_.size() < limits_.maxColours)
            colours_.push_back(pendingColour_);
        pendingColour_ = {};
    }

    // ---- text ---------------------------------------------------------------------------

    // After \uN the next `unicodeSkip` characters are the fallback for readers without
    // Unicode; a text byte, an escaped byte or a control word each counts as one.
    bool ConsumeFallback() {
        // skipCount_ is set by EmitUnicode and cleared by either brace.
        if (skipCount_ <= 0)
            return false;
        --skipCount_;
        return true;
    }

    void TextByte(unsigned char byte, bool escaped = false) {
        switch (CurrentDestination()) {
        case Destination::FontTable:
            // Escaped bytes never become part of a font name.
            if (!escaped)
                FontTableByte(byte);
            break;
        case Destination::ColourTable:
            ColourTableByte(byte);
            break;
        case Destination::Text:
            EmitCodePoint(text::DecodeByte(CurrentCodePage(), byte));
            break;
        case Destination::Skip:
            break;
        }
    }

    int CurrentCodePage() const {
        const Font* font = FindFont(state_.format.font);
        // A font whose code page is 0, or no font at all, uses the document's code page.
        return font != nullptr && font->codePage != 0 ? font->codePage : codePage_;
    }

    const Font* FindFont(int index) const {
        // A negative index, as in the default CharFormat, looks up the \deff font.
        const auto it = fonts_.find(index < 0 ? defaultFont_ : index);
        return it == fonts_.end() ? nullptr : &it->second;
    }

    void EmitUnicode(int parameter) {
        // Set before the value is checked, so a replaced character still skips its fallback.
        skipCount_ = state_.unicodeSkip;
        // Negative parameters are read as unsigned 16-bit: -3913 + 65536 = 61623 (0xF0B7).
        // Anything left outside 0..0xFFFF becomes U+FFFD.
        const int value = parameter < 0 ? parameter + 65536 : parameter;
        if (value < 0 || value > 0xFFFF) {
            EmitCodePoint(kReplacement);
            return;
        }
        const auto unit = static_cast<char32_t>(value);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A second high surrogate in a row replaces the first with U+FFFD; AppendCharacter is
            // used here so the new pendingHigh_ is not cleared.
            if (pendingHigh_ != 0)
                AppendCharacter(kReplacement);
            pendingHigh_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (pendingHigh_ == 0) {
                AppendCharacter(kReplacement);
            } else {
                // For 0xD83D followed by 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                const char32_t combined =
                    0x10000 + ((pendingHigh_ - 0xD800) << 10) + (unit - 0xDC00);
                pendingHigh_ = 0;
                AppendCharacter(combined);
            }
        } else {
            EmitCodePoint(unit);
        }
    }

    void EmitCodePoint(char32_t cp) {
        // A high surrogate not followed by a low one becomes U+FFFD before the next character.
        if (pendingHigh_ != 0) {
            pendingHigh_ = 0;
            AppendCharacter(kReplacement);
        }
        AppendCharacter(cp);
    }

    void AppendCharacter(char32_t cp) {
        // NUL and control characters other than tab are dropped; line breaks reach the output only
        // as <br /> or </p>.
        if (cp == 0 || (cp < 0x20 && cp != U'\t'))
            return;
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            cp = kReplacement;
        // Opening the span first keeps every character inside a span that matches the current
        // format.
        OpenSpan();
        AppendEscaped(paragraph_, cp);
        paragraphHasContent_ = true;
        // The character is already appended when the cap trips, so the output may pass
        // maxOutputBytes a little.
        CheckOutputCap();
    }

    void EmitLineBreak() {
        OpenSpan();
        paragraph_ += "<br />";
        paragraphHasContent_ = true;
        CheckOutputCap();
    }

    void OpenSpan() {
        // A new span starts only when the format differs from the open span's.
        if (spanOpen_ && spanFormat_ == state_.format)
            return;
        CloseSpan();
        paragraph_ += "<span style=\"" + SpanStyle(state_.format) + "\">";
        spanFormat_ = state_.format;
        spanOpen_ = true;
    }

    void CloseSpan() {
        if (!spanOpen_)
            return;
        paragraph_ += "</span>";
        spanOpen_ = false;
    }

    std::string SpanStyle(const CharFormat& f) const {
        std::string style;
        if (f.bold)
            style += "font-weight:700;";
        if (f.italic)
            style += "font-style:italic;";
        if (f.underline)
            style += "text-decoration:underline;";
        // Half-points become points, with ".5" for odd values: 21 gives "font-size:10.5pt;".
        style += "font-size:" + std::to_string(f.halfPoints / 2);
        if (f.halfPoints % 2 != 0)
            style += ".5";
        style += "pt;";
        if (const Font* font = FindFont(f.font); font != nullptr && !font->name.empty())
            style += "font-family:'" + font->name + "';";
        // Colour index 0 is never styled, and indices past the colour table are ignored.
        if (f.colour > 0 && static_cast<std::size_t>(f.colour) < colours_.size() &&
            !colours_[static_cast<std::size_t>(f.colour)].automatic)
            style += "color:" + HexColour(colours_[static_cast<std::size_t>(f.colour)]) + ";";
        return style;
    }

    void EndParagraph() {
        CloseSpan();
        static constexpr std::array<std::string_view, 4> kAlign = {"left", "center", "right",
                                                                   "justify"};
        html_ += "<p style=\"margin-top:0;margin-bottom:0;white-space:pre-wrap;text-align:";
        html_ += kAlign[static_cast<std::size_t>(state_.alignment)];
        html_ += "\">";
        if (!paragraphHasContent_) // keeps the height of an empty line
            html_ += "<span style=\"" + SpanStyle(state_.format) + "\">&nbsp;</span>";
        html_ += paragraph_;
        html_ += "</p>\n";
        paragraph_.clear();
        paragraphHasContent_ = false;
        CheckOutputCap();
    }

    void EndDocument() {
        // A final paragraph without content is not emitted.
        if (paragraphHasContent_) {
            const bool wasTruncated = truncated_;
            EndParagraph();
            truncated_ = wasTruncated || truncated_;
        }
    }

    void CheckOutputCap() {
        // Counts the pending paragraph as well as the finished HTML.
        if (html_.size() + paragraph_.size() > limits_.maxOutputBytes)
            truncated_ = true;
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    const ReaderLimits& limits_;

    GroupState state_;
    std::vector<GroupState> stack_;
    // The number of groups opened beyond maxGroupDepth and not yet closed.
    std::size_t overflowDepth_ = 0;
    bool ignorableNext_ = false;
    int skipCount_ = 0;
    // A high surrogate waiting for its low half, or 0 when none is waiting.
    char32_t pendingHigh_ = 0;

    int codePage_ = kDefaultCodePage;
    int defaultFont_ = -1;
    std::map<int, Font> fonts_;
    int tableFont_ = 0;
    bool tableFontOpen_ = false;
    std::string tableFontName_;
    int tableFontCodePage_ = 0;
    std::vector<Colour> colours_;
    Colour pendingColour_;

    std::string html_;
    std::string paragraph_;
    bool paragraphHasContent_ = false;
    bool spanOpen_ = false;
    CharFormat spanFormat_;
    bool truncated_ = false;
};

} // namespace

ReadResult ReadRtf(std::string_view document, const ReaderLimits& limits) {
    // limits_ is a reference; a default argument's temporary lives to the end of this full
    // expression, so it outlives Run.
    return Parser(document, limits).Run();
}

std::string RtfToHtml(std::string_view document) {
    // Uses the default limits and drops the truncated flag.
    return ReadRtf(document).html;
}

} // namespace rtf
