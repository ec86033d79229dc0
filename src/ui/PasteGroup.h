// The fields of one group box that a pasted number may fill together (number and DC, civil
// number and letters, country part and account): the widget side of FillGroup.
#pragma once

#include "ui/PasteIntoGroup.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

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

} // namespace ui
