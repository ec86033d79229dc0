// A line edit driven by an edit mask such as "!99999999;1;_": typing overwrites one
// position at a time and a position refuses what its mask character does not allow.
// The field reads back through fieldText(), with unfilled positions as spaces;
// QLineEdit::text() is what the user sees, blanks drawn as the mask's blank character.
#pragma once

#include "ui/EditMask.h"

#include <QLineEdit>
#include <QPointer>

namespace ui {

class PasteGroup;

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(const QString& mask, QWidget* parent = nullptr);

    // The text as the program reads it.
    QString fieldText() const;
    // Replaces the content as if the characters were typed from the first position on;
    // a space leaves its position unfilled.
    void setFieldText(const QString& text);

    // A paste (keys, menu, middle button or drop) is cleaned of blanks, dashes, dots and the
    // word IBAN and goes in as typed from the caret; what does not fit there is offered to
    // the field's group, which may spread it over its fields or refuse it with a box.
    void setPasteGroup(PasteGroup* group);
    void pasteText(const QString& text);
    // Replaces the content with a pasted part, as a change by the user.
    void setPastedText(const QString& text);

    const EditMask& editMask() const { return content_.mask(); }

    void setUpperCase(bool upper) { upperCase_ = upper; }
    bool upperCase() const { return upperCase_; }

    // Whether leaving now is refused: the user changed the text and a required position
    // is still empty.
    bool refusesLeaving() const;
    // Refuses an attempt to leave: beeps, then shows the error box and takes the focus back
    // with the cursor on the first empty required position.
    void refuseLeaving();

    static const QString kInvalidInput;

signals:
    // Every change of the content, whether typed, pasted or set by the program.
    void changed();
    // A character key (Backspace as code 8) before the field acts on it.
    void keyTyped(QChar key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void typeCharacter(QChar c);
    void eraseBackward();
    void eraseForward();
    void pasteClipboard();
    bool typeAtCaret(const QString& cleaned);
    void cutSelection();
    bool clearSelection(); // true when there was a selection
    void render(int cursor);
    void moveToEndOfInput(bool mark);
    void refuseInvalidExit();
    void bringPageForward();

    MaskedContent content_;
    MaskedContent contentOnEntry_;
    bool edited_ = false;
    // From the focus entering the field until the user has really left it: going to
    // another window or a menu, or being brought back after a refusal, is the same visit.
    bool visiting_ = false;
    bool upperCase_ = false;
    QPointer<PasteGroup> pasteGroup_;
};

} // namespace ui
