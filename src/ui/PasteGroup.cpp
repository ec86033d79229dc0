/*
 * Spreads one pasted text over a group of related fields. add stores the fields and their shapes
 * side by side, in the order they are added. paste finds the target's position, lets FillGroup
 * split the text, and writes each part into consecutive fields starting at fill.first. The free
 * helpers route middle-button and drop pastes into a paste callback.
 */
#include "ui/PasteGroup.h"

#include "ui/MaskEdit.h"
#include "ui/StandardBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

namespace ui {

void PasteGroup::add(QWidget* field, const PasteField& shape) {
    fields_.emplace_back(field);
    shapes_.push_back(shape);
}

// If the target is not in the group, index stays -1 and FillGroup decides what that means; with
// duplicates, the last match wins.
bool PasteGroup::paste(QWidget* target, const QString& cleaned) {
    int index = -1;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i] == target)
            index = static_cast<int>(i);
    }
    const PasteFill fill = FillGroup(shapes_, index, cleaned);
    // A refused fill shows the error and writes nothing, so no field is left partly filled.
    if (!fill.fits()) {
        RefusePaste(cleaned);
        return false;
    }
    for (qsizetype i = 0; i < fill.parts.size(); ++i) {
        QWidget* field = fields_[static_cast<size_t>(fill.first + i)];
        // Masked fields take their part through setPastedText, plain line edits through setText;
        // any other widget is skipped.
        if (auto* masked = qobject_cast<MaskEdit*>(field))
            masked->setPastedText(fill.parts[i]);
        else if (auto* line = qobject_cast<QLineEdit*>(field))
            line->setText(fill.parts[i]);
    }
    return true;
}

void RefusePaste(const QString& cleaned) {
    ShowStandardError(PasteRefusal(cleaned));
}

// A middle click is consumed even where the platform has no selection clipboard, so the caller
// stops handling it either way.
bool PasteOnMiddleButton(QMouseEvent* event, const PasteInto& paste) {
    if (event->button() != Qt::MiddleButton)
        return false;
    event->accept();
    if (QApplication::clipboard()->supportsSelection())
        paste(QApplication::clipboard()->text(QClipboard::Selection));
    return true;
}

// The field gets focus with all its text selected before the callback runs; drops without text are
// left to the caller.
bool PasteDropped(QLineEdit* field, QDropEvent* event, const PasteInto& paste) {
    if (!event->mimeData()->hasText())
        return false;
    event->acceptProposedAction();
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    paste(event->mimeData()->text());
    return true;
}

} // namespace ui
