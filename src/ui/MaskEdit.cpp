#include "ui/MaskEdit.h"

#include "ui/PasteGroup.h"
#include "ui/StandardBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace ui {

const QString MaskEdit::kInvalidInput =
    QStringLiteral("Valor inválido. Prima Esc para anular as alterações.");

MaskEdit::MaskEdit(const QString& mask, QWidget* parent)
    : QLineEdit(parent), content_(EditMask(mask)), contentOnEntry_(content_) {
    setMaxLength(content_.size());
    setDragEnabled(false);
    // Drops and the menu's paste go through the same cleaning as a typed paste; the standard
    // menu would paste and undo around the mask.
    setAcceptDrops(true);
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

void MaskEdit::setPasteGroup(PasteGroup* group) {
    pasteGroup_ = group;
}

void MaskEdit::pasteClipboard() {
    pasteText(QApplication::clipboard()->text());
}

void MaskEdit::pasteText(const QString& text) {
    const QString cleaned = CleanPastedText(text);
    if (cleaned.isEmpty() || typeAtCaret(cleaned)) {
        return;
    }
    if (pasteGroup_) {
        pasteGroup_->paste(this, cleaned);
        return;
    }
    const PasteFill fill = FillGroup({FieldOfMask(content_.mask())}, 0, cleaned);
    if (fill.fits()) {
        setPastedText(fill.parts.front());
    } else {
        RefusePaste(cleaned);
    }
}

// The whole paste goes in as typed from the caret (over a selection), or nothing does.
bool MaskEdit::typeAtCaret(const QString& cleaned) {
    MaskedContent typed = content_;
    int at = cursorPosition();
    if (hasSelectedText()) {
        at = selectionStart();
        for (int i = at; i < at + static_cast<int>(selectedText().size()); ++i) {
            typed.clear(i);
        }
    }
    for (const QChar c : cleaned) {
        at = typed.nextEditable(at);
        if (!typed.put(at, c, upperCase_)) {
            return false;
        }
        ++at;
    }
    content_ = typed;
    edited_ = true;
    render(content_.nextEditable(at));
    return true;
}

void MaskEdit::setPastedText(const QString& text) {
    setFieldText(text);
    edited_ = true;
    render(content_.endOfInput());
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
    // The middle button would insert the selection unmasked: it pastes like the keys do.
    if (PasteOnMiddleButton(event, [this](const QString& text) { pasteText(text); })) {
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    // A click past what was typed would leave the caret behind blanks, where typing and
    // pasting are refused: it goes to the first free position instead.
    if (event->button() == Qt::LeftButton && !hasSelectedText() &&
        cursorPosition() > content_.endOfInput()) {
        setCursorPosition(content_.endOfInput());
    }
}

void MaskEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("FieldMenu"));
    QAction* cut = menu.addAction(QStringLiteral("Cor&tar"), this, [this] { cutSelection(); });
    QAction* copyText = menu.addAction(QStringLiteral("&Copiar"), this, &QLineEdit::copy);
    QAction* paste = menu.addAction(QStringLiteral("C&olar"), this, [this] { pasteClipboard(); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Seleccionar tudo"), this, &QLineEdit::selectAll);
    cut->setEnabled(hasSelectedText());
    copyText->setEnabled(hasSelectedText());
    paste->setEnabled(!QApplication::clipboard()->text().isEmpty());
    menu.exec(event->globalPos());
}

void MaskEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText()) {
        event->acceptProposedAction();
    }
}

void MaskEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasText()) {
        event->acceptProposedAction();
    }
}

// A dropped number is pasted as a whole, whatever the spot it was dropped on.
void MaskEdit::dropEvent(QDropEvent* event) {
    PasteDropped(this, event, [this](const QString& text) { pasteText(text); });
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
