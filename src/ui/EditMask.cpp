/*
 * Parses mask strings into per-position slots and keeps what a masked field holds, without
 * widgets. EditMask splits "<positions>;<flag>;<blank>" and decides for each position which typed
 * characters it stores. MaskedContent keeps one character per position, asks the mask through put,
 * and builds the shown text, the read text and caret positions from the slots. Literal positions
 * never store anything: their character comes from the mask.
 */
#include "ui/EditMask.h"

#include <QStringList>

namespace ui {

namespace {

MaskSlot SlotFor(QChar c) {
    switch (c.unicode()) {
    case '9':
        return MaskSlot::optionalDigit;
    case '0':
        return MaskSlot::requiredDigit;
    case 'L':
        return MaskSlot::requiredLetter;
    case 'l':
        return MaskSlot::optionalLetter;
    default:
        return MaskSlot::literal;
    }
}

bool IsRequired(MaskSlot slot) {
    return slot == MaskSlot::requiredDigit || slot == MaskSlot::requiredLetter;
}

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

EditMask::EditMask(const QString& mask) {
    const QStringList parts = mask.split(QLatin1Char(';'));
    QString positions = parts.value(0);
    if (parts.size() > 1) {
        // Only a flag of "0" (blanks around it ignored) drops literals from text(); any other
        // value, or no flag, keeps them.
        keepsLiterals_ = parts[1].trimmed() != QLatin1String("0");
    }
    if (parts.size() > 2 && !parts[2].isEmpty()) {
        // Only the first character of the third part is used; an empty third part keeps the
        // default '_'.
        blank_ = parts[2].front();
    }
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const QChar c = positions[i];
        if (c == QLatin1Char('!')) {
            // A '!' takes no position wherever it appears in the mask, not only at its start.
            leadingBlanks_ = true;
            continue;
        }
        // A trailing '\' with nothing after it falls through to SlotFor and becomes a literal
        // backslash.
        if (c == QLatin1Char('\\') && i + 1 < positions.size()) {
            positions_.push_back({MaskSlot::literal, positions[++i]});
            continue;
        }
        const MaskSlot slot = SlotFor(c);
        // Input slots keep a null QChar as their literal, which is never read for them.
        positions_.push_back({slot, slot == MaskSlot::literal ? c : QChar()});
    }
}

std::optional<QChar> EditMask::accept(int index, QChar typed, bool upperCase) const {
    if (index < 0 || index >= size()) {
        return std::nullopt;
    }
    // Case is folded before the test, so the checked character is the one stored.
    const QChar stored = upperCase ? typed.toUpper() : typed;
    switch (at(index).slot) {
    case MaskSlot::optionalDigit:
    case MaskSlot::requiredDigit:
        if (IsAsciiDigit(stored)) {
            return stored;
        }
        return std::nullopt;
    case MaskSlot::requiredLetter:
    case MaskSlot::optionalLetter:
        // isLetter accepts any Unicode letter, while the digit slots take only ASCII '0' to '9'.
        if (stored.isLetter()) {
            return stored;
        }
        return std::nullopt;
    case MaskSlot::literal:
        return std::nullopt;
    }
    // Reached only for a value outside the enumeration.
    return std::nullopt;
}

// One null character per position, so a new field starts empty.
MaskedContent::MaskedContent(EditMask mask)
    : mask_(std::move(mask)), chars_(static_cast<size_t>(mask_.size())) {}

bool MaskedContent::isFilled(int index) const {
    if (mask_.at(index).slot == MaskSlot::literal) {
        return true;
    }
    return !chars_[static_cast<size_t>(index)].isNull();
}

QChar MaskedContent::charAt(int index) const {
    if (mask_.at(index).slot == MaskSlot::literal) {
        return mask_.at(index).literal;
    }
    return chars_[static_cast<size_t>(index)];
}

bool MaskedContent::put(int index, QChar typed, bool upperCase) {
    const std::optional<QChar> stored = mask_.accept(index, typed, upperCase);
    if (!stored) {
        return false;
    }
    chars_[static_cast<size_t>(index)] = *stored;
    return true;
}

void MaskedContent::clear(int index) {
    if (index >= 0 && index < size()) {
        chars_[static_cast<size_t>(index)] = QChar();
    }
}

void MaskedContent::clearAll() {
    for (QChar& c : chars_) {
        c = QChar();
    }
}

void MaskedContent::removeAt(int index) {
    if (index < 0 || index >= size() || mask_.at(index).slot == MaskSlot::literal) {
        return;
    }
    const MaskSlot run = mask_.at(index).slot;
    int last = index;
    // The run is the stretch of adjacent positions with the same slot kind. For "99-99" holding
    // 1,2 and 3,4, removeAt(0) leaves 2 and an empty position before the dash and 3,4 after it.
    while (last + 1 < size() && mask_.at(last + 1).slot == run) {
        ++last;
    }
    for (int i = index; i < last; ++i) {
        chars_[static_cast<size_t>(i)] = chars_[static_cast<size_t>(i + 1)];
    }
    chars_[static_cast<size_t>(last)] = QChar();
}

QString MaskedContent::displayText() const {
    QString shown;
    for (int i = 0; i < size(); ++i) {
        shown += isFilled(i) ? charAt(i) : mask_.blank();
    }
    return shown;
}

QString MaskedContent::text() const {
    QString read;
    for (int i = 0; i < size(); ++i) {
        const bool literal = mask_.at(i).slot == MaskSlot::literal;
        if (literal && !mask_.keepsLiterals()) {
            continue;
        }
        // Unfilled input positions read as spaces here, never as the blank character shown on
        // screen.
        read += isFilled(i) ? charAt(i) : QLatin1Char(' ');
    }
    if (mask_.leadingBlanks()) {
        qsizetype end = read.size();
        while (end > 0 && read[end - 1] == QLatin1Char(' ')) {
            --end;
        }
        // For mask "!9999" holding "12", read is "12  ", end is 2, and the result is "  12";
        // spaces inside the text stay where they are.
        read = QString(read.size() - end, QLatin1Char(' ')) + read.left(end);
    }
    return read;
}

int MaskedContent::firstUnfilledRequired() const {
    for (int i = 0; i < size(); ++i) {
        if (IsRequired(mask_.at(i).slot) && !isFilled(i)) {
            return i;
        }
    }
    return -1;
}

int MaskedContent::endOfInput() const {
    int last = -1;
    for (int i = 0; i < size(); ++i) {
        if (mask_.at(i).slot != MaskSlot::literal && isFilled(i)) {
            last = i;
        }
    }
    // With nothing filled, last stays -1 and the search starts at 0, skipping leading literals;
    // when the last position is filled the answer is size().
    return nextEditable(last + 1);
}

int MaskedContent::nextEditable(int index) const {
    int i = index;
    while (i < size() && mask_.at(i).slot == MaskSlot::literal) {
        ++i;
    }
    return i;
}

} // namespace ui
