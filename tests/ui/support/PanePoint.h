// Where a text stands in a rich-text pane, for tests that click on it.
#pragma once

#include <QPoint>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace uitest {

// A point of the pane's viewport in the middle of the first occurrence of `text`, scrolled
// into view; (-1, -1) when the text is not there.
inline QPoint PointOnText(QTextEdit* pane, const QString& text) {
    const QTextCursor found = pane->document()->find(text);
    if (found.isNull()) {
        return {-1, -1};
    }
    QTextCursor middle(pane->document());
    middle.setPosition(found.selectionStart() + static_cast<int>(text.size()) / 2);
    pane->setTextCursor(middle);
    pane->ensureCursorVisible();
    const QRect rect = pane->cursorRect(middle);
    return {rect.center().x() + 1, rect.center().y()};
}

} // namespace uitest
