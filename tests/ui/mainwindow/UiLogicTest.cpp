// The window-free rules of the main window: masks, counters, enabling, hints, messages
// and the compiled-in sounds.
#include "ui/EditMask.h"
#include "ui/FieldCounters.h"
#include "ui/Hint.h"
#include "ui/PageCommands.h"
#include "ui/PageDescriptions.h"
#include "ui/WaveData.h"

#include "checkdigit/Identifier.h"
#include "checkdigit/checkdigit.h"
#include "support/PrintableText.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>

using namespace ui;

namespace {

// Types `keys` from the first position on, as a user would: a space skips a position.
MaskedContent Typed(const QString& mask, const QString& keys, bool upper = false) {
    MaskedContent content{EditMask(mask)};
    int at = 0;
    for (const QChar c : keys) {
        // A space leaves its position unfilled. For example, "12 34" on eight digits shows
        // "12_34___" with position 2 blank.
        if (c != QLatin1Char(' ')) {
            // Every key but a space must be accepted, so a case whose keys the mask refuses fails
            // here instead of yielding a shifted content.
            EXPECT_TRUE(content.put(at, c, upper)) << "refused " << c.toLatin1();
        }
        ++at;
    }
    return content;
}

} // namespace

// shown is displayText, with the mask's blank character in unfilled positions. read is text(),
// where unfilled positions are spaces. firstRequiredGap is the first unfilled required position,
// or -1 when there is none.
struct MaskCase {
    const char* mask;
    const char* keys;
    bool upper;
    const char* shown;
    const char* read;
    int firstRequiredGap;
};

void PrintTo(const MaskCase& c, std::ostream* out) {
    *out << testing_support::Quoted(c.mask) << " typed " << testing_support::Quoted(c.keys)
         << (c.upper ? " upper" : "") << " -> " << testing_support::Quoted(c.shown);
}

class MaskSemantics : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskSemantics, ShowsBlanksAndReadsSpaces) {
    const MaskCase& c = GetParam();
    const MaskedContent content =
        Typed(QString::fromUtf8(c.mask), QString::fromUtf8(c.keys), c.upper);
    EXPECT_EQ(content.displayText(), QString::fromUtf8(c.shown));
    EXPECT_EQ(content.text(), QString::fromUtf8(c.read));
    EXPECT_EQ(content.firstUnfilledRequired(), c.firstRequiredGap);
    // The shown length must equal size(), so size() counts mask positions, not typed keys: eight
    // for "!99999999;1;_" whether one key or none was typed.
    EXPECT_EQ(content.size(), static_cast<int>(QString::fromUtf8(c.shown).size()));
}

// Worked cases: "1234" on eight digits shows "1234____" but reads "    1234". With the '!', the
// four blank spaces move in front. On "!9LL9", an empty content reports the gap at 1, not 0, so
// the leading 9 never counts as a required gap. "5z" reports 2, the second L. With upper set,
// lower-case letters are stored upper-cased, and "ç" becomes "Ç".
INSTANTIATE_TEST_SUITE_P(Masks, MaskSemantics,
                         testing::Values(
                             // Unfilled optional positions lead the text the program reads.
                             MaskCase{"!99999999;1;_", "", false, "________", "        ", -1},
                             MaskCase{"!99999999;1;_", "1234", false, "1234____", "    1234", -1},
                             MaskCase{"!99999999;1;_", "12345678", false, "12345678", "12345678",
                                      -1},
                             MaskCase{"!99999999;1;_", "12 34", false, "12_34___", "   12 34", -1},
                             MaskCase{"!9;1;_", "7", false, "7", "7", -1},
                             MaskCase{"!99;1;_", "2", false, "2_", " 2", -1},
                             // Required letters: a gap is reported at its position.
                             MaskCase{"!9LL9;0;_", "5zz7", true, "5ZZ7", "5ZZ7", -1},
                             MaskCase{"!9LL9;0;_", "5z", true, "5Z__", "  5Z", 2},
                             MaskCase{"!9LL9;0;_", "", true, "____", "    ", 1},
                             MaskCase{"!LL99;1;_", "es91", true, "ES91", "ES91", -1},
                             MaskCase{"!LL99;1;_", "E", true, "E___", "   E", 1},
                             // Accented letters are letters.
                             MaskCase{"!9LL9;0;_", "5çz7", true, "5ÇZ7", "5ÇZ7", -1},
                             // Without the '!' the blanks trail.
                             MaskCase{"9999;1;_", "12", false, "12__", "12  ", -1}));

// A character that put must refuse at that position of the mask.
struct RefusalCase {
    const char* mask;
    int position;
    char16_t typed;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    // Converts the UTF-16 character to UTF-8 so that a refused non-ASCII character such as é
    // prints readably in the case name.
    const QByteArray typed = QString(QChar(c.typed)).toUtf8();
    *out << testing_support::Quoted(c.mask) << " at " << c.position << " refuses "
         << testing_support::Quoted(
                std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())));
}

class MaskRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(MaskRefusals, PositionRefusesWhatItsMaskCharacterDoesNotAllow) {
    const RefusalCase& c = GetParam();
    MaskedContent content{EditMask(QString::fromUtf8(c.mask))};
    EXPECT_FALSE(content.put(c.position, QChar(c.typed), true));
    // Position 8 lies past the end of an eight-position mask, so isFilled is asked only for
    // positions inside it.
    if (c.position < content.size()) {
        EXPECT_FALSE(content.isFilled(c.position));
    }
    // Trimmed because unfilled positions read as spaces. What remains must be empty, so the
    // refused character reached no position.
    EXPECT_EQ(content.text().trimmed(), QString());
}

// Covers a letter in a digit position, a dash in a digit position, a key past the end, a digit in
// a letter position, and a space in a required letter position. Also covered: an upper-case letter
// at a '9' position, where upper set does not help, and an accented letter in a '9' position.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskRefusals,
    testing::Values(RefusalCase{"!99999999;1;_", 0, u'a'}, RefusalCase{"!99999999;1;_", 3, u'-'},
                    RefusalCase{"!99999999;1;_", 8, u'1'}, // past the end
                    RefusalCase{"!9LL9;0;_", 0, u'Z'}, RefusalCase{"!9LL9;0;_", 1, u'5'},
                    RefusalCase{"!9LL9;0;_", 2, u' '}, RefusalCase{"!9LL9;0;_", 3, u'x'},
                    RefusalCase{"!LL99;1;_", 0, u'1'}, RefusalCase{"!99;1;_", 1, u'\u00e9'}));

TEST(MaskEditing, RemovingShiftsOnlyWithinARunOfEqualPositions) {
    MaskedContent digits = Typed(QStringLiteral("!99999999;1;_"), QStringLiteral("12345"));
    // Worked: removing position 1 of "12345" pulls 3, 4 and 5 one place left, giving "1345____".
    digits.removeAt(1);
    EXPECT_EQ(digits.displayText(), QStringLiteral("1345____"));

    MaskedContent letters = Typed(QStringLiteral("!9LL9;0;_"), QStringLiteral("5AB7"), true);
    // In "5AB7", removing the first L pulls B into it and leaves the second L blank. The trailing
    // 7 sits in a '9' position, outside the run of L positions, so it stays: "5B_7".
    letters.removeAt(1);
    EXPECT_EQ(letters.displayText(), QStringLiteral("5B_7"));
}

// "99-99" has a literal '-' at position 2. Without a '!', unfilled positions read as trailing
// spaces.
TEST(MaskLiterals, FlagDecidesWhetherLiteralsArePartOfTheText) {
    MaskedContent kept{EditMask(QStringLiteral("99-99;1;_"))};
    MaskedContent dropped{EditMask(QStringLiteral("99-99;0;_"))};
    for (MaskedContent* content : {&kept, &dropped}) {
        content->put(0, QLatin1Char('1'), false);
        content->put(3, QLatin1Char('2'), false);
        // put refuses the literal's position, and nextEditable(2) skips past it to 3, for either
        // flag.
        EXPECT_FALSE(content->put(2, QLatin1Char('3'), false));
        EXPECT_EQ(content->displayText(), QStringLiteral("1_-2_"));
        EXPECT_EQ(content->nextEditable(2), 3);
    }
    // The middle field of the mask decides the text: 1 keeps the '-' ("1 -2 "), 0 drops it ("1 2
    // "). The display shows it both ways.
    EXPECT_EQ(kept.text(), QStringLiteral("1 -2 "));
    EXPECT_EQ(dropped.text(), QStringLiteral("1 2 "));
}

struct CountCase {
    const char* text;
    int count;
};

void PrintTo(const CountCase& c, std::ostream* out) {
    *out << testing_support::Quoted(c.text) << " -> " << c.count;
}

class Counting : public testing::TestWithParam<CountCase> {};

TEST_P(Counting, CountsAsciiLettersAndDigitsOnly) {
    EXPECT_EQ(CountFieldChars(QString::fromUtf8(GetParam().text)), GetParam().count);
}

// Only ASCII letters and digits count. "5ÇZ7" counts 3 because Ç is not ASCII, "éa" counts 1, and
// the dash, tab, newline and blanks count nothing.
INSTANTIATE_TEST_SUITE_P(Counters, Counting,
                         testing::Values(CountCase{"", 0}, CountCase{"        ", 0},
                                         CountCase{"    1234", 4}, CountCase{"   12 34", 4},
                                         CountCase{"5zz7", 4}, CountCase{"5ZZ7", 4},
                                         CountCase{"5ÇZ7", 3}, CountCase{"éa", 1},
                                         CountCase{"ES91-", 4}, CountCase{"\t12\n", 2}));

namespace {

using checkdigit::IdType;

// Whether the page's Calcular (upper group) or Verificar (lower group) may run.
bool CalcEnabled(IdType type, const FieldCounters& c) {
    return CommandEnabled(PageOf(type).upper, c);
}
// secondField becomes the text of the lower group's second field, and the first text stays empty.
// Only the IBAN cases pass one.
bool CheckEnabled(IdType type, const FieldCounters& c, const QString& secondField = QString()) {
    const QString texts[] = {QString(), secondField};
    return CommandEnabled(PageOf(type).lower, c, texts);
}

} // namespace

// One FieldCounters is reused through the whole test, so counters set for earlier pages stay set.
// Each step changes one counter, so each flip comes from that counter alone. Worked thresholds: BI
// Calcular needs 6 number characters (5 is off). BI Verificar needs 6 plus 1 check digit. CC needs
// 8 digits and 4 letters. NIF needs 8 to calculate and 9 to verify. NISS needs 10, plus 1 digit to
// verify. NUIPC needs a 2-character year.
TEST(Enabling, ThresholdsOfEveryPageCommand) {
    FieldCounters c;
    EXPECT_FALSE(CalcEnabled(IdType::bi, c));
    c.contaNCalcBI = 5;
    EXPECT_FALSE(CalcEnabled(IdType::bi, c));
    c.contaNCalcBI = 6;
    EXPECT_TRUE(CalcEnabled(IdType::bi, c));

    c.contaNCheckBI = 6;
    EXPECT_FALSE(CheckEnabled(IdType::bi, c));
    c.contaDCheckBI = 1;
    EXPECT_TRUE(CheckEnabled(IdType::bi, c));
    c.contaNCheckBI = 5;
    EXPECT_FALSE(CheckEnabled(IdType::bi, c));

    c.contaNCheckCC = 8;
    c.contaLCheckCC = 3;
    EXPECT_FALSE(CheckEnabled(IdType::cc, c));
    c.contaLCheckCC = 4;
    EXPECT_TRUE(CheckEnabled(IdType::cc, c));
    c.contaNCheckCC = 7;
    EXPECT_FALSE(CheckEnabled(IdType::cc, c));

    c.contaNCheckIBAN = 4;
    // With four country characters, a second field holding "1" keeps Verificar off, while one
    // holding only blanks turns it on.
    EXPECT_FALSE(CheckEnabled(IdType::iban, c, QStringLiteral("1")));
    EXPECT_TRUE(CheckEnabled(IdType::iban, c, QStringLiteral("  ")));
    c.contaNCheckIBAN = 3;
    // Three country characters keep it off even with a second field of three digits.
    EXPECT_FALSE(CheckEnabled(IdType::iban, c, QStringLiteral("123")));

    c.contaNCalcNIF = 7;
    c.contaNCheckNIF = 8;
    EXPECT_FALSE(CalcEnabled(IdType::nif, c));
    EXPECT_FALSE(CheckEnabled(IdType::nif, c));
    c.contaNCalcNIF = 8;
    c.contaNCheckNIF = 9;
    EXPECT_TRUE(CalcEnabled(IdType::nif, c));
    EXPECT_TRUE(CheckEnabled(IdType::nif, c));

    c.contaNCalcNISS = 9;
    EXPECT_FALSE(CalcEnabled(IdType::niss, c));
    c.contaNCalcNISS = 10;
    EXPECT_TRUE(CalcEnabled(IdType::niss, c));
    c.contaNCheckNISS = 10;
    EXPECT_FALSE(CheckEnabled(IdType::niss, c));
    c.contaDCheckNISS = 1;
    EXPECT_TRUE(CheckEnabled(IdType::niss, c));

    c.contaNCalcNUIPC = 1;
    c.contaYCalcNUIPC = 1;
    EXPECT_FALSE(CalcEnabled(IdType::nuipc, c));
    c.contaYCalcNUIPC = 2;
    EXPECT_TRUE(CalcEnabled(IdType::nuipc, c));
    c.contaNCheckNUIPC = 1;
    c.contaYCheckNUIPC = 2;
    EXPECT_FALSE(CheckEnabled(IdType::nuipc, c));
    c.contaDCheckNUIPC = 1;
    EXPECT_TRUE(CheckEnabled(IdType::nuipc, c));
    c.contaYCheckNUIPC = 1;
    EXPECT_FALSE(CheckEnabled(IdType::nuipc, c));
}

// The pages are built from these rows alone, so a row that misses a piece would show a page
// without a field, a command without a rule or a Calcular without its result.
TEST(PageRows, EveryIdentifierHasOneWholePage) {
    // Piece names are collected over all pages, so a name must be unique across the whole window,
    // not just within its page.
    std::set<std::string> names;
    std::set<IdType> types;
    for (const PageDescription& page : PageDescriptions()) {
        const std::string title(checkdigit::IdentifierOf(page.type).title);
        // insert fails on a second row of the same type. Together with the size check at the end,
        // each identifier has exactly one row.
        EXPECT_TRUE(types.insert(page.type).second) << title;
        EXPECT_EQ(page.lower.command, CommandKind::verify) << title;
        EXPECT_NE(page.verify, nullptr) << title;
        // A Calcular page has a calculate function and a result digit and no examples. A page
        // without one has examples instead.
        const bool calculates = page.upper.command == CommandKind::calculate;
        EXPECT_EQ(page.calculate != nullptr, calculates) << title;
        EXPECT_EQ(page.upper.resultDigit != nullptr, calculates) << title;
        EXPECT_EQ(page.upper.examples.empty(), calculates) << title;
        for (const PageGroup* group : {&page.upper, &page.lower}) {
            int fields = 0;
            for (const Piece& piece : group->pieces) {
                EXPECT_TRUE(names.insert(piece.name).second) << piece.name;
                fields += IsField(piece) ? 1 : 0;
            }
            // A group has at least one field exactly when it has a command.
            EXPECT_EQ(fields > 0, group->command != CommandKind::none) << title;
        }
        // A number opened from a list fills the Verificar fields part by part.
        const checkdigit::Identifier& identifier = checkdigit::IdentifierOf(page.type);
        const auto isField = [](const Piece& piece) { return IsField(piece); };
        // The identifier's example, split by ValueParts, must give as many parts as the Verificar
        // group has fields.
        EXPECT_EQ(checkdigit::ValueParts(identifier, identifier.example).size(),
                  static_cast<std::size_t>(
                      std::count_if(page.lower.pieces.begin(), page.lower.pieces.end(), isField)))
            << title;
    }
    // Every identifier known to checkdigit has a page, and no page exists for a type beyond them.
    EXPECT_EQ(types.size(), checkdigit::Identifiers().size());
}

// Backspace and digits clear a shown result. Letters, space, dash, DEL and carriage return leave
// it.
TEST(Clearing, OnlyBackspaceAndDigitsClearResults) {
    for (const char16_t key : {u'\b', u'0', u'5', u'9'}) {
        EXPECT_TRUE(ClearsCalcResult(QChar(key)));
    }
    for (const char16_t key : {u'a', u' ', u'-', u'\x7f', u'\r'}) {
        EXPECT_FALSE(ClearsCalcResult(QChar(key)));
    }
}

// The split is at the first bar only: "a|b|c" keeps "b|c" as the long part. A leading bar leaves
// the short part empty, and an empty hint gives an empty long part.
TEST(Hints, LongPartFollowsTheBar) {
    EXPECT_EQ(SplitHint(QStringLiteral("|calcular DC de BI")).longPart,
              QStringLiteral("calcular DC de BI"));
    EXPECT_TRUE(SplitHint(QStringLiteral("|calcular DC de BI")).shortPart.isEmpty());
    EXPECT_TRUE(SplitHint(QString()).longPart.isEmpty());
    EXPECT_EQ(SplitHint(QStringLiteral("a|b|c")).longPart, QStringLiteral("b|c"));
}

// CalcNUIPC returns labels or a refusal. It is dereferenced here because the years 23 and 00 give
// labels.
TEST(Commands, CalcLabelsKeepTheNumberAsTyped) {
    struct Case {
        CalcLabels labels;
        const char* dc;
        const char* todo;
    };
    // Leading blanks of the number are dropped from the result ("  123456" gives "123456 [0]").
    // The year's leading zero stays ("1/00.9").
    const Case cases[] = {
        {CalcBI(QStringLiteral("12345678")), "DC = 9", "BI com DC: 12345678 [9]"},
        {CalcBI(QStringLiteral("  123456")), "DC = 0", "BI com DC: 123456 [0]"},
        {CalcBI(QStringLiteral(" 1234567")), "DC = 9", "BI com DC: 1234567 [9]"},
        {CalcNIF(QStringLiteral("12345671")), "DC = 1", "NIF com DC: 123456711"},
        {CalcNISS(QStringLiteral("1234567890")), "DC = 2", "NISS com DC: 12345678902"},
        {*CalcNUIPC(QStringLiteral("123456"), QStringLiteral("23")).labels, "DC = 2",
         "Número com DC: 123456/23.2"},
        {*CalcNUIPC(QStringLiteral("     1"), QStringLiteral("00")).labels, "DC = 9",
         "Número com DC: 1/00.9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.labels.dc, QString::fromUtf8(c.dc));
        EXPECT_EQ(c.labels.todo, QString::fromUtf8(c.todo));
    }
}

// Worked: a wrong first CC digit names it as "<4>", and a wrong CC with the right first digit gets
// the general text. A wrong NISS keeps MessageSound::unchanged. A NUIPC year of 51 is shown as
// information with the warning sound rather than judged. The NUIPC text keeps the number's leading
// blanks and writes 23 as 2023. Two '\r' characters separate the sentences.
TEST(Commands, MessagesCarryKindSoundCaptionAndExactText) {
    struct Case {
        ResultMessage message;
        MessageKind kind;
        MessageSound sound;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {CheckBI(QStringLiteral("12345678"), QStringLiteral("9")), MessageKind::information,
         MessageSound::ok, "Informação", "O número 12345678 [9] está correcto."},
        {CheckBI(QStringLiteral("12345678"), QStringLiteral("8")), MessageKind::warning,
         MessageSound::error, "Atenção",
         "O número 12345678 [8] NÃO está correcto!\r\rVerifique os valores introduzidos."},
        {CheckCC(QStringLiteral("99990000"), QStringLiteral("4ZZ7")), MessageKind::warning,
         MessageSound::error, "Atenção", "O 1.º DC <4> NÃO está correcto!"},
        {CheckCC(QStringLiteral("99990000"), QStringLiteral("5ZZ8")), MessageKind::warning,
         MessageSound::error, "Atenção",
         "O número NÃO está correcto!\r\rVerifique os valores introduzidos."},
        {CheckCC(QStringLiteral("99990000"), QStringLiteral("5ZZ7")), MessageKind::information,
         MessageSound::ok, "Informação", "O número está correcto."},
        {CheckNIF(QStringLiteral("123456789")), MessageKind::information, MessageSound::ok,
         "Informação", "O número 123456789 está correcto."},
        {CheckNISS(QStringLiteral("1234567890"), QStringLiteral("3")), MessageKind::warning,
         MessageSound::unchanged, "Atenção",
         "O número 12345678903 NÃO está correcto!\r\rVerifique os valores introduzidos."},
        {CheckNUIPC(QStringLiteral("   123"), QStringLiteral("23"), QStringLiteral("0")),
         MessageKind::warning, MessageSound::error, "Atenção",
         "O número    123 no ano 2023 NÃO está correcto!\r\rVerifique os valores introduzidos."},
        {CheckNUIPC(QStringLiteral("123456"), QStringLiteral("51"), QStringLiteral("0")),
         MessageKind::information, MessageSound::warning, "Informação",
         "O programa só verifica os números a partir do ano 2000."},
        {*CalcNUIPC(QStringLiteral("123456"), QStringLiteral("51")).refusal,
         MessageKind::information, MessageSound::warning, "Atenção",
         "O programa só faz os cálculos a partir do ano 2000."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.message.kind, c.kind) << c.text;
        EXPECT_EQ(c.message.sound, c.sound) << c.text;
        EXPECT_EQ(c.message.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(c.message.text, QString::fromUtf8(c.text));
    }
}

// A blank inside the number throws ConvertError instead of giving a digit. The message quotes the
// text without its leading blanks: "   12 34" becomes '12 34'.
TEST(Commands, BlankInsideANumberFailsWithTheConversionText) {
    try {
        CalcBI(QStringLiteral("   12 34"));
        FAIL() << "no conversion error";
    } catch (const checkdigit::ConvertError& error) {
        EXPECT_STREQ(error.what(), "'12 34' is not a valid integer value");
    }
    // NUIPC throws the same way for a blank inside its number.
    EXPECT_THROW(CalcNUIPC(QStringLiteral("1 3"), QStringLiteral("23")), checkdigit::ConvertError);
}

// Each page names the field that is not a number as its rule reads it: trimmed where a whole
// number is read, as typed where a fixed run of digits is.
TEST(Commands, ConversionErrorNamesTheFieldAsTheRuleReadsIt) {
    // A blank digit field reads as '' because it is trimmed. The CC civil number "9999000 ", the
    // NIF, the NISS and the NUIPC year " 5" are quoted with their blanks.
    const QString n = QStringLiteral("1234567890");
    const struct {
        const char* command;
        std::function<void()> run;
        const char* text;
    } cases[] = {
        {"CheckBI digit", [] { CheckBI(QStringLiteral("12345678"), QStringLiteral(" ")); }, "''"},
        {"CheckCC civil", [] { CheckCC(QStringLiteral("9999000 "), QStringLiteral("5ZZ7")); },
         "'9999000 '"},
        {"CheckCC letters", [] { CheckCC(QStringLiteral("99990000"), QStringLiteral("55Z7")); },
         "'55Z7'"},
        {"CalcNIF", [] { CalcNIF(QStringLiteral("1234 678")); }, "'1234 678'"},
        {"CalcNISS", [] { CalcNISS(QStringLiteral("123456789 ")); }, "'123456789 '"},
        {"CheckNISS digit", [&n] { CheckNISS(n, QStringLiteral(" ")); }, "''"},
        {"CheckNUIPC year",
         [] { CheckNUIPC(QStringLiteral("123456"), QStringLiteral(" 5"), QStringLiteral("0")); },
         "' 5'"},
        {"CheckNUIPC digit",
         [] { CheckNUIPC(QStringLiteral("123456"), QStringLiteral("23"), QStringLiteral(" ")); },
         "''"},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            // ADD_FAILURE rather than FAIL, so a case that throws nothing does not stop the
            // remaining cases from running.
            ADD_FAILURE() << c.command << ": no conversion error";
        } catch (const checkdigit::ConvertError& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string(c.text) + " is not a valid integer value")
                << c.command;
        }
    }
}

// A check digit or a year is read as the platform's integer conversion reads a field's text
// (blanks trimmed, a plus sign refused), so the pages judge every text as they always have.
TEST(Commands, FieldNumbersReadAsThePlatformReadsThem) {
    // The list covers sign forms, leading zeros, the int limits on both sides, an empty text, a
    // lone minus, trailing garbage, blanks inside the number, a comma, a hexadecimal prefix and
    // non-ASCII input.
    for (const char* text : {"7", " 7\t", "0009", "-0", "-12", "+5", "1 2", "", "-", "5a",
                             "2147483647", "2147483648", "-2147483648", "-2147483649",
                             "\xc2\xa0"
                             "5",
                             "\xd9\xa3", "1,2", "0x1"}) {
        const QString field = QString::fromUtf8(text);
        const QString trimmed = TrimBlanks(field);
        bool ok = false;
        // The expected value comes from QString::toInt on the trimmed text in base 10, so "0x1"
        // fails and "2147483648" overflows to no value.
        const int value = trimmed.toInt(&ok, 10);
        const std::optional<int> expected =
            ok && !trimmed.contains(QLatin1Char('+')) ? std::optional<int>(value) : std::nullopt;
        EXPECT_EQ(checkdigit::PartInteger(field.toStdString()), expected)
            << testing_support::Quoted(text);
    }
}

// A compiled-in sound file with its expected sample rate and length in seconds.
struct SoundCase {
    const char* file;
    int rate;
    double seconds;
};

void PrintTo(const SoundCase& c, std::ostream* out) {
    *out << c.file;
}

class Sounds : public testing::TestWithParam<SoundCase> {};

TEST_P(Sounds, AreSixteenBitStereoPcmOfTheDescribedLength) {
    // The folder comes from the TESSALUNE_SOUNDS_DIR macro, joined to the literal at compile time.
    QFile file(
        QStringLiteral(TESSALUNE_SOUNDS_DIR "/%1").arg(QString::fromLatin1(GetParam().file)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<WaveData> wave = ParseWave(file.readAll());
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(wave->channels, 2);
    EXPECT_EQ(wave->bitsPerSample, 16);
    EXPECT_EQ(wave->sampleRate, GetParam().rate);
    // samples holds bytes, and a 16-bit stereo frame is 4 bytes. For example, error.wav at 48000
    // Hz for 1.31 s is 1.31 × 48000 × 4 = 251520 bytes, within 0.01 s.
    const double seconds = static_cast<double>(wave->samples.size()) / (4.0 * wave->sampleRate);
    EXPECT_NEAR(seconds, GetParam().seconds, 0.01);
}

INSTANTIATE_TEST_SUITE_P(WaveList, Sounds,
                         testing::Values(SoundCase{"warning.wav", 44100, 2.0},
                                         SoundCase{"error.wav", 48000, 1.31},
                                         SoundCase{"ok.wav", 44100, 1.62}));

// Refused inputs are an empty input, a RIFF header whose form is "WAVX" instead of "WAVE", and a
// header whose fmt chunk declares 16 bytes while the data ends right after the chunk header.
TEST(WaveParsing, RefusesWhatIsNotPcmWave) {
    EXPECT_FALSE(ParseWave(QByteArray()).has_value());
    EXPECT_FALSE(ParseWave(QByteArray("RIFF\x04\0\0\0WAVX", 12)).has_value());
    QByteArray truncated("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20);
    EXPECT_FALSE(ParseWave(truncated).has_value());
}
