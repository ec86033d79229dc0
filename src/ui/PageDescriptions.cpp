/*
 * Holds the identifier pages as constant tables built at compile time. Small constexpr builders
 * place each piece on the designed rows (captions, fields, separators and notes beside the
 * fields). Pieces are gathered into one array per command, and Calculate, Verify or Examples wrap
 * each array into a group. Each of the six page rows pairs its two groups with capture-less
 * lambdas that pass the field texts, by position, to the PageCommands functions. PageDescriptions
 * and PageOf read the rows, and CommandEnabled walks a group's fields to decide whether its
 * command may run.
 */
#include "ui/PageDescriptions.h"

#include <array>
#include <climits>

namespace ui {

namespace {

using checkdigit::IdType;

// Designed rows of a group box: the caption over the fields, the fields, a separator or note
// beside a field (a few pixels lower, to sit on the field's text line) and the results.
constexpr int kLeft = 22;
// Captions sit 16 pixels above the fields, at y 26 against 42; kBesideY puts separators and notes
// at 45.
constexpr int kCaptionY = 26;
constexpr int kFieldY = 42;
constexpr int kBesideY = kFieldY + 3;
// Used as `most`, this leaves a field without an upper bound, since no int count exceeds INT_MAX;
// the mask's own positions then limit the length.
constexpr int kAny = INT_MAX;

// By default a label lands on the caption row; Beside reuses it on the beside row.
constexpr Piece Label(const char* name, const char* text, int x, int y = kCaptionY) {
    return {.kind = PieceKind::label, .name = name, .text = text, .x = x, .y = y};
}

constexpr Piece Beside(const char* name, const char* text, int x) {
    return Label(name, text, x, kBesideY);
}

// A note sits on the same row as Beside; only the kind differs, marking it as a note rather than a
// plain label.
constexpr Piece Note(const char* name, const char* text, int x) {
    return {.kind = PieceKind::note, .name = name, .text = text, .x = x, .y = kBesideY};
}

// A masked field whose counter must lie between `least` and `most` for its command.
constexpr Piece Field(const char* name, const char* mask, int x, int width,
                      int FieldCounters::*counter, int least, int most, bool takesRest = false) {
    // Designated initializers must follow Piece's declaration order; upperCase and maxLength are
    // left out, so they keep false and 0.
    return {.kind = PieceKind::maskField,
            .name = name,
            .text = mask,
            .x = x,
            .y = kFieldY,
            .width = width,
            .counter = counter,
            .least = least,
            .most = most,
            .takesRest = takesRest};
}

// The piece is taken by value and a changed copy is returned, so a Field call can be wrapped
// inside a constant array initializer.
constexpr Piece Capitals(Piece field) {
    field.upperCase = true;
    return field;
}

// ---- BI
constexpr Piece kCalcBI[] = {
    Label("lblNumberCalcBI", "Número:", kLeft),
    Field("meNumberCalcBI", "!99999999;1;_", kLeft, 96, &FieldCounters::contaNCalcBI, 6, kAny),
};
// The command runs only with 6 or more in contaNCheckBI and exactly 1 in contaDCheckBI.
constexpr Piece kCheckBI[] = {
    Label("lblBITotal", "Número com o DC:", kLeft),
    Field("meNumberCheckBI", "!99999999;1;_", kLeft, 96, &FieldCounters::contaNCheckBI, 6, kAny,
          true),
    Beside("lblTS1TracoBI", "-", 124),
    Field("meDCCheckBI", "!9;1;_", 134, 22, &FieldCounters::contaDCheckBI, 1, 1),
};

// ---- CC
constexpr const char* kExamplesCC[] = {"99990000 5ZZ7", "04521224 4ZZ7", "13326289 8ZZ3",
                                       "12945666 7ZW2"};
// Both CC fields need exact counts, 8 and 4, and the letters field turns letters to capitals.
constexpr Piece kCheckCC[] = {
    Label("lblCCTotal", "Número completo com as letras:", kLeft),
    Field("meNumberCheckCC", "!99999999;1;_", kLeft, 96, &FieldCounters::contaNCheckCC, 8, 8, true),
    Capitals(Field("meLetrasCheckCC", "!9LL9;0;_", 124, 52, &FieldCounters::contaLCheckCC, 4, 4)),
    Note("lblNoteCC", "<--- Exemplo: 5ZZ1", 184),
};

// ---- IBAN
constexpr const char* kExamplesIBAN[] = {"ES91 21000418450200051332",
                                         "BR08 11703662000190000001001C1",
                                         "DE89 370400440532013000", "FR14 20041010050500013M02606"};
// The country part comes first and has a fixed size, so a whole IBAN pasted into either
// field fills both; the account has no counter and needs two characters of any kind.
constexpr Piece kCheckIBAN[] = {
    Label("lblTS3_2PT", "Cód. País:", kLeft),
    Capitals(
        Field("meNumberCheckIBAN1", "!LL99;1;_", kLeft, 52, &FieldCounters::contaNCheckIBAN, 4, 4)),
    Label("lblIBANTotal", "Número completo (com ou sem espaços):", 100),
    {.kind = PieceKind::freeField,
     .name = "edtNumberCheckIBAN2",
     .x = 100,
     .y = kFieldY,
     .width = 236,
     .least = 2,
     .upperCase = true,
     .maxLength = 30,
     .takesRest = true},
};

// ---- NIF
constexpr Piece kCalcNIF[] = {
    Label("lblNumberCalcNIF", "Número (sem o último dígito):", kLeft),
    Field("meNumberCalcNIF", "!99999999;1;_", kLeft, 96, &FieldCounters::contaNCalcNIF, 8, 8),
};
// A single 9-position field, so the NIF verify lambda reads only t[0].
constexpr Piece kCheckNIF[] = {
    Label("lblNIFTotal", "Número completo:", kLeft),
    Field("meNumberCheckNIF", "!999999999;1;_", kLeft, 104, &FieldCounters::contaNCheckNIF, 9, 9),
};

// ---- NISS
constexpr Piece kCalcNISS[] = {
    Label("lblNumberCalcNISS", "Número:", kLeft),
    Field("meNumberCalcNISS", "!9999999999;1;_", kLeft, 112, &FieldCounters::contaNCalcNISS, 10,
          10),
};
// The number needs exactly 10 and the DC exactly 1; the number field takes the rest of a paste.
constexpr Piece kCheckNISS[] = {
    Label("Label6", "Número com o DC:", kLeft),
    Field("meNumberCheckNISS", "!9999999999;1;_", kLeft, 112, &FieldCounters::contaNCheckNISS, 10,
          10, true),
    Beside("lblTS5TracoNISS", "-", 140),
    Field("meDCCheckNISS", "!9;1;_", 150, 22, &FieldCounters::contaDCheckNISS, 1, 1),
};

// ---- NUIPC
constexpr Piece kCalcNUIPC[] = {
    Label("lblNumberCalcNUIPC", "Número:", kLeft),
    Field("meNumberCalcNUIPC", "!999999;1;_", kLeft, 76, &FieldCounters::contaNCalcNUIPC, 1, kAny,
          true),
    Beside("lblSepCalc", "/", 102),
    Label("lblYearCalc", "Ano:", 112),
    Field("meYearCalcNUIPC", "!99;1;_", 112, 30, &FieldCounters::contaYCalcNUIPC, 2, 2),
    Note("lblNoteNUIPC", "<--- os 2 últimos dígitos do ano", 150),
};
// Three fields (number of at least 1, year of exactly 2, DC of 1), so the verify lambda reads t[0]
// to t[2].
constexpr Piece kCheckNUIPC[] = {
    Label("lblNUIPCTotal", "Número com o Ano e o DC:", kLeft),
    Field("meNumberCheckNUIPC", "!999999;1;_", kLeft, 76, &FieldCounters::contaNCheckNUIPC, 1, kAny,
          true),
    Beside("lblSepCheck", "/", 102),
    Field("meYearCheckNUIPC", "!99;1;_", 112, 30, &FieldCounters::contaYCheckNUIPC, 2, 2),
    Beside("lblDotCheck", ".", 146),
    Field("meDCCheckNUIPC", "!9;1;_", 154, 22, &FieldCounters::contaDCheckNUIPC, 1, 1),
};

// The group gets the calculate command and names its two result labels; examples stays empty.
constexpr PageGroup Calculate(const char* caption, std::span<const Piece> pieces,
                              const char* action, const char* button, const char* hint,
                              const char* resultDigit, const char* resultNumber) {
    return {.caption = caption,
            .pieces = pieces,
            .command = CommandKind::calculate,
            .action = action,
            .button = button,
            .hint = hint,
            .resultDigit = resultDigit,
            .resultNumber = resultNumber};
}

// resultDigit and resultNumber stay null, because a verify group answers with a message instead of
// labels.
constexpr PageGroup Verify(const char* caption, std::span<const Piece> pieces, const char* action,
                           const char* button, const char* hint) {
    return {.caption = caption,
            .pieces = pieces,
            .command = CommandKind::verify,
            .action = action,
            .button = button,
            .hint = hint};
}

// An examples group has no pieces and keeps command none, so CommandEnabled always refuses it; the
// CC and IBAN rows leave calculate null to match.
constexpr PageGroup Examples(const char* caption, std::span<const char* const> examples) {
    return {.caption = caption, .pieces = {}, .examples = examples};
}

// Array order is tab order. Each lambda reads t[i] as the i-th field of its group, so reordering
// fields in a piece array means changing the lambda too. The lambdas capture nothing, which lets
// them convert to the function pointers in PageDescription.
const std::array<PageDescription, 6> kPages{{
    {.type = IdType::bi,
     .upper = Calculate("Calcular o dígito de controlo (DC) de um BI:", kCalcBI, "ActionCalcBI",
                        "sbCalcBI", "|calcular DC de BI", "lblDCBI", "lblTodoBI"),
     .lower = Verify("Verificar se um BI com o DC é válido:", kCheckBI, "ActionCheckBI",
                     "sbCheckBI", "|verificar DC de Bilhete de Identidade"),
     .calculate =
         [](FieldTexts t) {
             // CalcBI, CalcNIF and CalcNISS return plain labels, so no refusal is set; only the
             // NUIPC row lets its command build the whole outcome.
             return CalcOutcome{CalcBI(t[0]), std::nullopt};
         },
     .verify = [](FieldTexts t) { return CheckBI(t[0], t[1]); }},
    {.type = IdType::cc,
     .upper = Examples("Exemplos de números de Cartão de Cidadão válidos:", kExamplesCC),
     .lower = Verify("Verificar se um CC com os 2 DC é válido:", kCheckCC, "ActionCheckCC",
                     "sbCheckCC", "|verificar os DC do Cartão de Cidadão"),
     .verify = [](FieldTexts t) { return CheckCC(t[0], t[1]); }},
    {.type = IdType::iban,
     .upper = Examples("Exemplos de números IBAN válidos:", kExamplesIBAN),
     .lower = Verify("Verificar se um número IBAN é válido:", kCheckIBAN, "ActionCheckIBAN",
                     "sbCheckIBAN", "|verificar os DC de IBAN"),
     .verify = [](FieldTexts t) { return CheckIBAN(t[0], t[1]); }},
    {.type = IdType::nif,
     .upper = Calculate("Calcular o dígito de controlo (DC) de um NIF:", kCalcNIF, "ActionCalcNIF",
                        "sbCalcNIF", "|calcular DC de NIF", "lblDCNIF", "lblTodoNIF"),
     .lower = Verify("Verificar se um NIF com o DC é válido:", kCheckNIF, "ActionCheckNIF",
                     "sbCheckNIF", "|verificar DC de NIF"),
     .calculate =
         [](FieldTexts t) {
             return CalcOutcome{CalcNIF(t[0]), std::nullopt};
         },
     .verify = [](FieldTexts t) { return CheckNIF(t[0]); }},
    // The NISS formula pane is not a tab stop.
    {.type = IdType::niss,
     .upper =
         Calculate("Calcular o dígito de controlo (DC) de um NISS:", kCalcNISS, "ActionCalcNISS",
                   "sbCalcNISS", "|calcular DC de NISS", "lblDCNISS", "lblTodoNISS"),
     .lower = Verify("Verificar se um NISS com o DC é válido:", kCheckNISS, "ActionCheckNISS",
                     "sbCheckNISS", "|verificar DC de NISS"),
     .formulaTabStop = false,
     .calculate =
         [](FieldTexts t) {
             return CalcOutcome{CalcNISS(t[0]), std::nullopt};
         },
     .verify = [](FieldTexts t) { return CheckNISS(t[0], t[1]); }},
    {.type = IdType::nuipc,
     .upper =
         Calculate("Calcular o dígito de controlo (DC) de um NUIPC:", kCalcNUIPC, "ActionCalcNUIPC",
                   "sbCalcNUIPC", "|calcular DC de NUIPC", "lblDCNUIPC", "lblTodoNUIPC"),
     .lower = Verify("Verificar se um NUIPC é válido:", kCheckNUIPC, "ActionCheckNUIPC",
                     "sbCheckNUIPC", "|verificar DC de NUIPC"),
     .calculate = [](FieldTexts t) { return CalcNUIPC(t[0], t[1]); },
     .verify = [](FieldTexts t) { return CheckNUIPC(t[0], t[1], t[2]); }},
}};

} // namespace

// The span views the namespace-scope array, so it stays valid for the whole run.
std::span<const PageDescription> PageDescriptions() {
    return kPages;
}

// A linear search over the six rows returns the first row of that type.
const PageDescription& PageOf(checkdigit::IdType type) {
    for (const PageDescription& page : kPages) {
        if (page.type == type)
            return page;
    }
    // If no row matches, the first row (BI) comes back instead of failing.
    return kPages.front(); // unreachable: every identifier has a page
}

// Labels and notes take no input and are skipped wherever fields are counted or read.
bool IsField(const Piece& piece) {
    return piece.kind == PieceKind::maskField || piece.kind == PieceKind::freeField;
}

// Groups without a command, which are the example groups, are never enabled.
bool CommandEnabled(const PageGroup& group, const FieldCounters& counters, FieldTexts texts) {
    if (group.command == CommandKind::none)
        return false;
    // index counts fields only, so texts[at] belongs to the at-th field even when labels sit
    // between fields.
    std::size_t index = 0;
    for (const Piece& piece : group.pieces) {
        if (!IsField(piece))
            continue;
        const std::size_t at = index++;
        // A missing text counts as empty. With the default empty `texts`, a plain field fails any
        // positive `least`, and a masked field without a counter counts zero.
        const QString text = at < texts.size() ? texts[at] : QString();
        // A plain field is judged by its untrimmed length against `least` alone; the IBAN account
        // needs 2 characters, spaces included.
        if (piece.kind == PieceKind::freeField) {
            if (text.size() < piece.least)
                return false;
            continue;
        }
        // A named counter takes precedence over the text, so every field of this file's tables is
        // judged by the window's counters.
        const int count =
            piece.counter != nullptr ? counters.*piece.counter : CountFieldChars(text);
        // For example, in the BI check group a number count of 8 passes 6..INT_MAX and a DC count
        // of 1 passes 1..1, so the command is enabled; a number count of 5, or a DC count of 0,
        // disables it.
        if (count < piece.least || count > piece.most)
            return false;
    }
    return true;
}

} // namespace ui
