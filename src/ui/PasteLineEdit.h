// A plain text field (the IBAN's account) whose paste and drop are cleaned like those of the
// masked fields and may fill its group; a paste longer than the field is refused with a box
// instead of being cut at the field's length.
#pragma once

#include <QLineEdit>
#include <QPointer>

namespace ui {

class PasteGroup;

class PasteLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PasteLineEdit(QWidget* parent = nullptr);

    void setPasteGroup(PasteGroup* group);
    void pasteText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPointer<PasteGroup> pasteGroup_;
};

} // namespace ui
