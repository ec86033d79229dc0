#include "ui/MaskEdit.h"

#include "ui/StandardBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace ui {

const QString MaskEdit::kInvalidInput =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes");

MaskEdit::MaskEdit(const QString& mask, QWidget* parent)
    : QLineEdit(parent), content_(EditMask(mask)), contentOnEntry_(content_) {
    setMaxLength(content_.size());
    setDragEnabled(false);
    setAcceptDrops(false);
    // The standard menu would paste and undo around the mask.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(this, &QLineEdit::textChanged, this, &MaskEdit::changed);
    render(0);
}

QString MaskEdit::fieldText() const {
    return content_.text();
}

void MaskEdit::setFieldText(const QString& text) {
    content_.clearAll();
    int at = content_.nextEditable(0);
    for (const QChar c : text) {
        if (at >= content_.size()) {
            break;
        }
        if (c != QLatin1Char(' ')) {
            content_.put(at, c, upperCase_);
        }
        at = content_.nextEditable(at + 1);
    }
    render(0);
}

void MaskEdit::render(int cursor) {
    const QString shown = content_.displayText();
    if (shown != text()) {
        setText(shown);
    }
    setCursorPosition(cursor);
}

bool MaskEdit::clearSelection() {
    if (!hasSelectedText()) {
        return false;
    }
    const int from = selectionStart();
    const int to = from + static_cast<int>(selectedText().size());
    for (int i = from; i < to; ++i) {
        content_.clear(i);
    }
    render(from);
    return true;
}

void MaskEdit::typeCharacter(QChar c) {
    const bool hadSelection = hasSelectedText();
    const int start = hadSelection ? selectionStart() : cursorPosition();
    const MaskedContent before = content_;
    if (hadSelection) {
        for (int i = start; i < start + static_cast<int>(selectedText().size()); ++i) {
            content_.clear(i);
        }
    }
    const int at = content_.nextEditable(start);
    const bool blankAllowed = at < content_.size() && c == QLatin1Char(' ') &&
                              (content_.mask().at(at).slot == MaskSlot::optionalDigit ||
                               content_.mask().at(at).slot == MaskSlot::optionalLetter);
    if (blankAllowed) {
        content_.clear(at);
    } else if (!content_.put(at, c, upperCase_)) {
        content_ = before;
        QApplication::beep();
        return;
    }
    edited_ = true;
    render(content_.nextEditable(at + 1));
}

void MaskEdit::eraseBackward() {
    if (clearSelection()) {
        edited_ = true;
        return;
    }
    int at = cursorPosition() - 1;
    while (at >= 0 && content_.mask().at(at).slot == MaskSlot::literal) {
        --at;
    }
    if (at < 0) {
        return;
    }
    content_.removeAt(at);
    edited_ = true;
    render(at);
}

void MaskEdit::eraseForward() {
    if (clearSelection()) {
        edited_ = true;
        return;
    }
    const int at = content_.nextEditable(cursorPosition());
    if (at >= content_.size()) {
        return;
    }
    content_.removeAt(at);
    edited_ = true;
    render(cursorPosition());
}

void MaskEdit::pasteClipboard() {
    const QString pasted = QApplication::clipboard()->text();
    for (const QChar c : pasted) {
        if (c.unicode() < 32) {
            break;
        }
        const int before = cursorPosition();
        typeCharacter(c);
        if (cursorPosition() == before) {
            break; // refused: the rest of the clipboard does not fit the mask
        }
    }
}

void MaskEdit::cutSelection() {
    if (!hasSelectedText()) {
        return;
    }
    QApplication::clipboard()->setText(selectedText());
    clearSelection();
    edited_ = true;
}

void MaskEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool commandKey = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_Backspace) {
        emit keyTyped(QChar(8));
    } else if (!commandKey && !typed.isEmpty() && typed.front().unicode() >= 32) {
        emit keyTyped(typed.front());
    }

    if (event->key() == Qt::Key_Escape) {
        if (!edited_) {
            event->ignore();
            return;
        }
        content_ = contentOnEntry_;
        edited_ = false;
        render(0);
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutSelection();
        return;
    }
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        eraseBackward();
        return;
    case Qt::Key_Delete:
        eraseForward();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_End:
        moveToEndOfInput(event->modifiers() & Qt::ShiftModifier);
        return;
    default:
        break;
    }
    const bool character = !commandKey && !typed.isEmpty() && typed.front().unicode() >= 32;
    if (character) {
        for (const QChar c : typed) {
            typeCharacter(c);
        }
        return;
    }
    event->ignore();
}

// End stops at the first free position after what was typed, so the next character
// goes on from there instead of being refused past the last position.
void MaskEdit::moveToEndOfInput(bool mark) {
    const int steps = content_.endOfInput() - cursorPosition();
    if (steps >= 0) {
        cursorForward(mark, steps);
    } else {
        cursorBackward(mark, -steps);
    }
}

void MaskEdit::inputMethodEvent(QInputMethodEvent* event) {
    event->ignore();
}

void MaskEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button would insert the selection unmasked.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// The text on entry is taken whenever a visit begins, whatever brought the focus: a click
// that lands while the window is being activated again arrives as an activation.
void MaskEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (visiting_) {
        return; // back from another window, a menu or a refusal
    }
    visiting_ = true;
    contentOnEntry_ = content_;
    edited_ = false;
}

void MaskEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        return; // another window or a menu: the user has not left the field
    }
    if (refusesLeaving()) {
        refuseLeaving();
        return;
    }
    visiting_ = false;
}

bool MaskEdit::refusesLeaving() const {
    return edited_ && content_.firstUnfilledRequired() >= 0;
}

void MaskEdit::refuseLeaving() {
    QApplication::beep();
    // Refuse once the event that tried to leave has finished, so the box and the focus
    // return do not fight with it.
    QTimer::singleShot(0, this, &MaskEdit::refuseInvalidExit);
}

void MaskEdit::refuseInvalidExit() {
    const int position = content_.firstUnfilledRequired();
    if (position < 0 || !window()->isVisible()) {
        visiting_ = hasFocus(); // filled in meanwhile, or the window is closing
        return;
    }
    ShowStandardError(kInvalidInput);
    bringPageForward();
    setFocus(Qt::OtherFocusReason);
    deselect();
    setCursorPosition(position);
}

// A page switch that got past the page control's guard has hidden the field; its page
// comes back, as the focus can only return to a visible field.
void MaskEdit::bringPageForward() {
    for (QWidget* child = this; child && !child->isWindow(); child = child->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
        if (!stack || stack->currentWidget() == child) {
            continue;
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            tabs->setCurrentWidget(child);
        } else {
            stack->setCurrentWidget(child);
        }
    }
}

} // namespace ui
