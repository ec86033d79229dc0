/*
 * A QLineEdit whose Paste shortcut, middle click, own context menu's Colar and text drops all end
 * in pasteText. pasteText cleans the text and then either hands it to the PasteGroup or inserts it
 * whole at the caret. Group fills happen only after setPasteGroup. Without a group, the field
 * takes only pastes that fit its maxLength, and refuses the others with a box.
 */
#include "ui/PasteLineEdit.h"

#include "ui/PasteGroup.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace ui {

PasteLineEdit::PasteLineEdit(QWidget* parent) : QLineEdit(parent) {}

void PasteLineEdit::setPasteGroup(PasteGroup* group) {
    pasteGroup_ = group;
}

// Into an empty field (or over all it holds) the group decides: a whole IBAN fills the country
// part too. Beside kept text the whole paste goes in at the caret, or nothing does.
void PasteLineEdit::pasteText(const QString& text) {
    const QString cleaned = CleanPastedText(text);
    // A paste made only of characters that cleaning removes is dropped silently, with no refusal
    // box.
    if (cleaned.isEmpty()) {
        return;
    }
    // kept is what would stay after the paste replaces the selection: "ABCD" with "BC" selected
    // keeps "AD".
    const QString kept = hasSelectedText()
                             ? QString(this->text()).remove(selectionStart(), selectedText().size())
                             : this->text();
    // The group is asked only when nothing would stay. The QPointer reads null once the group is
    // deleted, and then the plain path below follows.
    if (pasteGroup_ && kept.isEmpty()) {
        pasteGroup_->paste(this, cleaned);
        return;
    }
    // Example: maxLength 10, kept 4 and cleaned 7 make 11, so the paste is refused rather than cut
    // at the field's length.
    if (kept.size() + cleaned.size() <= maxLength()) {
        insert(cleaned);
        return;
    }
    RefusePaste(cleaned);
}

void PasteLineEdit::keyPressEvent(QKeyEvent* event) {
    // Intercepts the platform's paste keys before QLineEdit's own paste can take the raw clipboard
    // text.
    if (event->matches(QKeySequence::Paste)) {
        pasteText(QApplication::clipboard()->text());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PasteLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (!PasteOnMiddleButton(event, [this](const QString& text) { pasteText(text); })) {
        QLineEdit::mouseReleaseEvent(event);
    }
}

void PasteLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is built by hand so that Colar goes through pasteText. The enabled states below
    // follow the field's undo, redo and selection state.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("FieldMenu"));
    QAction* undoIt = menu.addAction(QStringLiteral("&Anular"), this, &QLineEdit::undo);
    QAction* redoIt = menu.addAction(QStringLiteral("&Refazer"), this, &QLineEdit::redo);
    menu.addSeparator();
    QAction* cutIt = menu.addAction(QStringLiteral("Cor&tar"), this, &QLineEdit::cut);
    QAction* copyIt = menu.addAction(QStringLiteral("&Copiar"), this, &QLineEdit::copy);
    QAction* pasteIt = menu.addAction(QStringLiteral("C&olar"), this,
                                      [this] { pasteText(QApplication::clipboard()->text()); });
    QAction* deleteIt = menu.addAction(QStringLiteral("&Eliminar"), this, &QLineEdit::del);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Seleccionar tudo"), this, &QLineEdit::selectAll);
    undoIt->setEnabled(isUndoAvailable());
    redoIt->setEnabled(isRedoAvailable());
    cutIt->setEnabled(hasSelectedText());
    copyIt->setEnabled(hasSelectedText());
    deleteIt->setEnabled(hasSelectedText());
    // Colar is enabled only while the clipboard holds text.
    pasteIt->setEnabled(!QApplication::clipboard()->text().isEmpty());
    menu.exec(event->globalPos());
}

void PasteLineEdit::dropEvent(QDropEvent* event) {
    // Drops that hold no text fall back to QLineEdit's own handling.
    if (!PasteDropped(this, event, [this](const QString& text) { pasteText(text); })) {
        QLineEdit::dropEvent(event);
    }
}

} // namespace ui
