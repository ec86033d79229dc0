// The edit masks of the input fields ("!99999999;1;_" and the like) and the content of a
// masked field, without any widget: which character each position takes, what the user
// sees, and the text the program reads.
#pragma once

#include <QChar>
#include <QString>
#include <optional>
#include <vector>

namespace ui {

enum class MaskSlot {
    optionalDigit,  // '9'
    requiredDigit,  // '0'
    requiredLetter, // 'L'
    optionalLetter, // 'l'
    literal,        // any other character, fixed in place
};

struct MaskPosition {
    MaskSlot slot = MaskSlot::literal;
    QChar literal; // the fixed character of a literal position
};

// A parsed mask: positions, the literal flag and the blank shown for an empty position.
class EditMask {
public:
    // "<positions>;<flag>;<blank>"; a leading '!' puts unfilled optional positions in
    // front of the text; '\' makes the next character a literal.
    explicit EditMask(const QString& mask);

    int size() const { return static_cast<int>(positions_.size()); }
    const MaskPosition& at(int index) const { return positions_[static_cast<size_t>(index)]; }
    bool leadingBlanks() const { return leadingBlanks_; }
    bool keepsLiterals() const { return keepsLiterals_; }
    QChar blank() const { return blank_; }

    // The character a position stores for a typed one (upper-cased when asked), or
    // nothing when the position refuses it.
    std::optional<QChar> accept(int index, QChar typed, bool upperCase) const;

private:
    std::vector<MaskPosition> positions_;
    bool leadingBlanks_ = false;
    bool keepsLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
};

// What a masked field holds: one character or nothing per position.
class MaskedContent {
public:
    explicit MaskedContent(EditMask mask);

    const EditMask& mask() const { return mask_; }
    int size() const { return mask_.size(); }
    bool isFilled(int index) const;
    QChar charAt(int index) const;

    // Puts a typed character at `index`; false when the position refuses it.
    bool put(int index, QChar typed, bool upperCase);
    void clear(int index);
    void clearAll();
    // Removes the character at `index`; later characters of the same run of equal
    // positions move one place to the left.
    void removeAt(int index);

    // What the field shows: the blank character in every unfilled position.
    QString displayText() const;
    // What the program reads: unfilled positions as spaces; with the leading-blanks
    // mask the trailing unfilled positions are moved to the front.
    QString text() const;
    // The first required position that is still empty, or -1.
    int firstUnfilledRequired() const;
    // The next position at or after `index` that takes input (skips literals), or size().
    int nextEditable(int index) const;
    // Where End puts the caret: the first free position after the last filled one (0 in
    // an empty field), or size() when the field is full.
    int endOfInput() const;

    friend bool operator==(const MaskedContent& a, const MaskedContent& b) {
        return a.chars_ == b.chars_;
    }

private:
    EditMask mask_;
    std::vector<QChar> chars_; // QChar() for an unfilled position
};

} // namespace ui
