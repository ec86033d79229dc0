// What each identifier page of the main window holds, as data: the pieces of its two group
// boxes at their designed places, which field feeds which counter, when each command may run
// and which rule it runs. The window builds every page, and runs every command, from these
// rows; adding an identifier is its description in checkdigit (which calculates and verifies on
// the page's fields), one row here, its texts in PageCommands, and its picture and notes. No
// widgets, so the rows can be checked without a window.
#pragma once

#include "checkdigit/Identifier.h"
#include "ui/FieldCounters.h"
#include "ui/PageCommands.h"

#include <QString>
#include <span>

namespace ui {

// The texts of a command's fields in the order of its group (unfilled mask positions as
// spaces).
using FieldTexts = std::span<const QString>;

enum class PieceKind {
    label,     // a caption or separator in the window's colour
    note,      // a hint in the maroon of the pages' notes
    maskField, // a masked input field
    freeField, // a plain input field (the IBAN's account)
};

// One element of a group box, placed at its designed position (pixels at 96 DPI).
struct Piece {
    PieceKind kind = PieceKind::label;
    const char* name = nullptr; // objectName
    const char* text = nullptr; // caption of a label or note, edit mask of a masked field
    int x = 0;
    int y = 0;
    int width = 0; // fields only
    // Fields only: the window's counter that its change handler keeps, and the range of the
    // count in which the group's command may run. A masked field without a named counter is
    // counted from its text when the command's state is computed; a plain field is judged by
    // the untrimmed length of its text against `least` alone.
    int FieldCounters::*counter = nullptr;
    int least = 0;
    int most = 0;
    bool upperCase = false; // letters typed turn to capitals
    int maxLength = 0;      // a plain field's limit
    // In a group that a paste fills together, this field takes what the others leave.
    bool takesRest = false;
};

enum class CommandKind { none, calculate, verify };

// One of a page's two group boxes: its caption, its pieces in creation and tab order, and
// its command (none on the example groups, which list valid numbers instead).
struct PageGroup {
    const char* caption = nullptr;
    std::span<const Piece> pieces{};
    CommandKind command = CommandKind::none;
    const char* action = nullptr; // the command's action and button
    const char* button = nullptr;
    const char* hint = nullptr;
    // A Calcular group shows its result in two labels.
    const char* resultDigit = nullptr;
    const char* resultNumber = nullptr;
    std::span<const char* const> examples{};
};

struct PageDescription {
    checkdigit::IdType type = checkdigit::IdType::bi; // the tab shows the identifier's title
    PageGroup upper{};
    PageGroup lower{};
    bool formulaTabStop = true;
    // The rules of the page's commands, given the texts of their group's fields.
    CalcOutcome (*calculate)(FieldTexts) = nullptr;
    ResultMessage (*verify)(FieldTexts) = nullptr;
};

// The pages in the order of their tabs.
std::span<const PageDescription> PageDescriptions();
const PageDescription& PageOf(checkdigit::IdType type);

// Whether a group's command may run: every counted field within its range, every plain field
// at least `least` characters long. `texts` holds the group's field texts in order; only the
// fields without a named counter read theirs.
bool CommandEnabled(const PageGroup& group, const FieldCounters& counters, FieldTexts texts = {});

// The fields of a group, in order (the pieces that take input).
bool IsField(const Piece& piece);

} // namespace ui
