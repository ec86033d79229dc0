// Where a pasted number goes among the fields of a group: "12945666 7 ZW2" pasted into the
// CC number field fills the number and the letters, "PT50 0002 0123 …" pasted into either IBAN
// field fills the country part and the account, an 11-digit NISS fills the number and its
// DC. Without widgets, so the rules can be tested value by value.
#pragma once

#include "ui/EditMask.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace ui {

// What one field of a group takes from a pasted number.
struct PasteField {
    // One character per position: '9' a digit, 'L' a letter, 'A' a digit or a letter.
    QString accepts;
    // The field holds however many characters a split leaves for it (at least one) instead
    // of exactly one per position: the number before a DC, the account after a country part.
    bool takesRest = false;
};

PasteField FieldOfMask(const EditMask& mask, bool takesRest = false);
PasteField FreeField(int maxLength, bool takesRest = false);

// The fields a pasted number fills: `parts[i]` goes into field `first + i`, replacing what
// it held. No parts when the number fits nowhere.
struct PasteFill {
    int first = 0;
    QStringList parts;
    bool fits() const { return !parts.isEmpty(); }
};

// Fits `cleaned` (already through CleanPastedText) pasted into field `target` of `group`:
//  1. when every field before the target has a fixed size (the IBAN's country part), a text
//     that spreads over the whole group fills it, as people paste a whole IBAN anywhere;
//  2. a text that fits the target alone goes there;
//  3. otherwise a text that spreads over the whole group, or over the target and the fields
//     after it, fills them.
PasteFill FillGroup(const std::vector<PasteField>& group, int target, const QString& cleaned);

// The pasted text without blanks, dashes, dots, colons and the word IBAN, upper-cased
// (checkdigit::CleanPastedNumber).
QString CleanPastedText(const QString& text);

// The Portuguese refusal of a paste that fits none of the fields.
QString PasteRefusal(const QString& cleaned);

} // namespace ui
