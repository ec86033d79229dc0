// The main window's page handlers: one of each kind for every page (field counters, result
// clearing, command enabling and the two commands), reached through the handlers the
// pages' description names. The rules live in FieldCounters, PageDescriptions and
// PageCommands.
#include "ui/uDlgMainMenu.h"

#include "ui/MaskEdit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <functional>

namespace ui {

using Handler = void (TdlgMainMenu::*)();

// The described handlers of one page: change handlers by field, the key handler of its
// Calcular inputs, and the update and execute handlers of its commands.
struct TdlgMainMenu::DescribedHandlers {
    // The identifier this entry describes; HandlersOf compares it with the type it is asked for.
    checkdigit::IdType type;
    // Slot i holds the change handler of field i of the upper group, counted over all of the
    // group's fields in build order. A slot left out of the initializer stays null, and
    // ConnectPage then falls back to FieldChange.
    std::array<Handler, 3> upperChanges{};
    std::array<Handler, 3> lowerChanges{};
    // Null here, as on the CC and IBAN entries, makes ConnectPage connect the generic CalcKeyPress
    // instead.
    void (TdlgMainMenu::*calcKeyPress)(QChar) = nullptr;
    Handler calcUpdate = nullptr;
    Handler calcExecute = nullptr;
    Handler checkUpdate = nullptr;
    Handler checkExecute = nullptr;
};

// Searches the static table one entry at a time. It returns nullptr for a type with no entry, and
// a returned pointer stays valid for the rest of the program because the table is static.
const TdlgMainMenu::DescribedHandlers* TdlgMainMenu::HandlersOf(checkdigit::IdType type) {
    using T = TdlgMainMenu;
    // The table is built once, on first call. Entry order does not matter because entries are
    // found by type, and missing trailing array elements are null.
    static const DescribedHandlers handlers[] = {
        {IdType::bi,
         {&T::meNumberCalcBIChange},
         {&T::meNumberCheckBIChange, &T::meDCCheckBIChange},
         &T::meNumberCalcBIKeyPress,
         &T::ActionCalcBIUpdate,
         &T::ActionCalcBIExecute,
         &T::ActionCheckBIUpdate,
         &T::ActionCheckBIExecute},
        {IdType::cc,
         {},
         {&T::meNumberCheckCCChange, &T::meLetrasCheckCCChange},
         nullptr,
         nullptr,
         nullptr,
         &T::ActionCheckCCUpdate,
         &T::ActionCheckCCExecute},
        {IdType::iban,
         {},
         {&T::meNumberCheckIBAN1Change},
         nullptr,
         nullptr,
         nullptr,
         &T::ActionCheckIBANUpdate,
         &T::ActionCheckIBANExecute},
        {IdType::nif,
         {&T::meNumberCalcNIFChange},
         {&T::meNumberCheckNIFChange},
         &T::meNumberCalcNIFKeyPress,
         &T::ActionCalcNIFUpdate,
         &T::ActionCalcNIFExecute,
         &T::ActionCheckNIFUpdate,
         &T::ActionCheckNIFExecute},
        {IdType::niss,
         {&T::meNumberCalcNISSChange},
         {&T::meNumberCheckNISSChange, &T::meDCCheckNISSChange},
         &T::meNumberCalcNISSKeyPress,
         &T::ActionCalcNISSUpdate,
         &T::ActionCalcNISSExecute,
         &T::ActionCheckNISSUpdate,
         &T::ActionCheckNISSExecute},
        {IdType::nuipc,
         {&T::meNumberCalcNUIPCChange, &T::meYearCalcNUIPCChange},
         {&T::meNumberCheckNUIPCChange, &T::meYearCheckNUIPCChange, &T::meDCCheckNUIPCChange},
         &T::meNumberCalcNUIPCKeyPress,
         &T::ActionCalcNUIPCUpdate,
         &T::ActionCalcNUIPCExecute,
         &T::ActionCheckNUIPCUpdate,
         &T::ActionCheckNUIPCExecute},
    };
    // The first entry with a matching type wins, so a second entry for the same type would never
    // be reached.
    for (const DescribedHandlers& page : handlers) {
        if (page.type == type)
            return &page;
    }
    return nullptr;
}

namespace {

// Typed letters are turned to upper case, keeping the cursor where it was.
void UpperCaseWhileTyping(QLineEdit* field) {
    // textEdited fires only for the user's edits, not for setText, so the setText below does not
    // call this lambda again. The cursor is saved and restored because setText moves it to the
    // end.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = field->cursorPosition();
            field->setText(upper);
            field->setCursorPosition(cursor);
        }
    });
}

} // namespace

// Each field and command reaches its handler by the described name where the page has one,
// and the handler of its kind directly where it has none (a page added after the described
// six).
void TdlgMainMenu::ConnectPage(BuiltPage& page) {
    const checkdigit::IdType type = page.description->type;
    const DescribedHandlers* described = HandlersOf(type);
    // Wraps a described member handler into a call on this. When the handler is null, the fallback
    // is returned instead.
    const auto named = [this](Handler handler, std::function<void()> otherwise) {
        return handler ? std::function<void()>([this, handler] { (this->*handler)(); })
                       : std::move(otherwise);
    };
    for (const GroupSide side : {GroupSide::upper, GroupSide::lower}) {
        BuiltGroup& group = page.Side(side);
        const bool upper = side == GroupSide::upper;
        // fields and pieces are filled together by BuildGroup, so index i names the same field in
        // both.
        for (std::size_t i = 0; i < group.fields.size(); ++i) {
            QLineEdit* field = group.fields[i];
            auto* masked = qobject_cast<MaskEdit*>(field);
            // A field that is not a MaskEdit gets only upper-casing, never a change handler or a
            // counter.
            if (masked == nullptr) {
                if (group.pieces[i]->upperCase)
                    UpperCaseWhileTyping(field);
                continue;
            }
            if (group.pieces[i]->counter == nullptr)
                continue;
            // at(i) throws std::out_of_range if a described page has a counted field at index 3 or
            // beyond.
            const Handler change =
                described ? (upper ? described->upperChanges : described->lowerChanges).at(i)
                          : nullptr;
            // The fallback captures type, side and index by value and looks the page up again
            // through PageOfType when it runs.
            connect(masked, &MaskEdit::changed, this,
                    named(change, [this, type, side, i] { FieldChange(type, side, i); }));
        }
        // A group without a command gets no update or execute handler, so ApplicationIdle skips
        // it.
        if (group.action == nullptr)
            continue;
        group.update =
            named(described ? (upper ? described->calcUpdate : described->checkUpdate) : nullptr,
                  [this, type, side] { CommandUpdate(type, side); });
        group.execute =
            named(described ? (upper ? described->calcExecute : described->checkExecute) : nullptr,
                  [this, type, upper] { upper ? CalcExecute(type) : CheckExecute(type); });
        // The group is looked up again by type when the command fires, instead of being captured
        // by reference here.
        connect(group.action, &QAction::triggered, this,
                [this, type, side] { RunCommand(PageOfType(type).Side(side)); });
    }
    // Key handlers are added only on pages whose upper group calculates, and only to that group's
    // masked fields.
    if (page.upper.description->command != CommandKind::calculate)
        return;
    for (QLineEdit* field : page.upper.fields) {
        auto* masked = qobject_cast<MaskEdit*>(field);
        if (masked == nullptr)
            continue;
        if (described && described->calcKeyPress)
            connect(masked, &MaskEdit::keyTyped, this, described->calcKeyPress);
        else
            connect(masked, &MaskEdit::keyTyped, this,
                    [this, type](QChar key) { CalcKeyPress(type, key); });
    }
}

// Re-evaluates every command's enabled state on each call. Empty update functions belong to groups
// without a command.
void TdlgMainMenu::ApplicationIdle() {
    for (const BuiltPage& page : pages_) {
        for (const BuiltGroup* group : {&page.upper, &page.lower}) {
            if (group->update)
                group->update();
        }
    }
}

BuiltPage& TdlgMainMenu::PageOfType(checkdigit::IdType type) {
    for (BuiltPage& page : pages_) {
        if (page.description->type == type)
            return page;
    }
    // This fallback is reached only if a type has no page.
    return pages_.front(); // unreachable: every identifier has a page
}

// A masked field reads back with unfilled positions as spaces, not as the blank characters shown
// on screen.
QString TdlgMainMenu::FieldText(const QLineEdit* field) {
    if (const auto* masked = qobject_cast<const MaskEdit*>(field))
        return masked->fieldText();
    return field->text();
}

// The texts come out in field order, so texts[i] matches pieces[i].
std::vector<QString> TdlgMainMenu::FieldTexts(const BuiltGroup& group) {
    std::vector<QString> texts;
    texts.reserve(group.fields.size());
    for (const QLineEdit* field : group.fields)
        texts.push_back(FieldText(field));
    return texts;
}

void TdlgMainMenu::FieldChange(checkdigit::IdType type, GroupSide side, std::size_t field) {
    const BuiltGroup& group = PageOfType(type).Side(side);
    // counter is a pointer to a member of counters_. The field's character count is stored there,
    // and at() throws for an index past the pieces.
    counters_.*(group.pieces.at(field)->counter) = CountFieldChars(FieldText(group.fields[field]));
}

void TdlgMainMenu::CalcKeyPress(checkdigit::IdType type, QChar key) {
    const BuiltGroup& group = PageOfType(type).upper;
    // MaskEdit reports Backspace here as code 8, so it can clear the results as well as printable
    // keys can.
    if (ClearsCalcResult(key)) {
        group.resultDigit->clear();
        group.resultNumber->clear();
    }
}

void TdlgMainMenu::CommandUpdate(checkdigit::IdType type, GroupSide side) {
    const BuiltGroup& group = PageOfType(type).Side(side);
    // Only a field without a counter is judged by its text; the others need no reading.
    const bool readsTexts = std::any_of(group.pieces.begin(), group.pieces.end(),
                                        [](const Piece* piece) { return !piece->counter; });
    // If every piece has a counter, an empty vector is passed and no field is read.
    const std::vector<QString> texts = readsTexts ? FieldTexts(group) : std::vector<QString>();
    group.action->setEnabled(CommandEnabled(*group.description, counters_, texts));
}

void TdlgMainMenu::CalcExecute(checkdigit::IdType type) {
    const BuiltPage& page = PageOfType(type);
    const CalcOutcome outcome = page.description->calculate(FieldTexts(page.upper));
    // A refusal is shown as a message and leaves the previous result labels as they were. Only a
    // success writes the labels, which are read unchecked.
    if (outcome.refusal) {
        ShowResultMessage(*outcome.refusal);
        return;
    }
    page.upper.resultDigit->setText(outcome.labels->dc);
    page.upper.resultNumber->setText(outcome.labels->todo);
}

void TdlgMainMenu::CheckExecute(checkdigit::IdType type) {
    const BuiltPage& page = PageOfType(type);
    // The verdict message is shown whether the number was judged correct or not.
    ShowResultMessage(page.description->verify(FieldTexts(page.lower)));
}

} // namespace ui
