// The fields of one group box that a pasted number may fill together (number and DC, civil
// number and letters, country part and account): the widget side of FillGroup.
#pragma once

#include "ui/PasteIntoGroup.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QDropEvent;
class QLineEdit;
class QMouseEvent;

namespace ui {

class PasteGroup : public QObject {
    Q_OBJECT
public:
    explicit PasteGroup(QObject* parent = nullptr) : QObject(parent) {}

    // Adds the next field of the group: a MaskEdit or a plain line edit.
    void add(QWidget* field, const PasteField& shape);

    // Puts an already cleaned number pasted into `target` where it fits; a number that fits
    // nowhere changes nothing and is refused with a box saying so. True when it went in.
    bool paste(QWidget* target, const QString& cleaned);

private:
    std::vector<QPointer<QWidget>> fields_;
    std::vector<PasteField> shapes_;
};

// Shows the refusal of a paste that fits nowhere; the fields keep what they held.
void RefusePaste(const QString& cleaned);

// The ways a text reaches a field besides the keys, shared by the masked and the plain fields.
using PasteInto = std::function<void(const QString& text)>;
// The middle button pastes the X selection (where the platform has one) like the keys paste
// the clipboard; true when the event was that click.
bool PasteOnMiddleButton(QMouseEvent* event, const PasteInto& paste);
// A dropped text replaces the field's content as a paste does; true when the drop held text.
bool PasteDropped(QLineEdit* field, QDropEvent* event, const PasteInto& paste);

} // namespace ui
