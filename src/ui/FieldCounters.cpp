/*
 * Trims field texts and counts their ASCII letters and digits for the window's counters, and
 * decides which keys empty a Calcular group's results.
 */
#include "ui/FieldCounters.h"

namespace ui {

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Compares UTF-16 code units, so every unit at or below the space, control characters
    // included, is trimmed from both ends.
    while (begin < end && text[begin].unicode() <= 32) {
        ++begin;
    }
    while (end > begin && text[end - 1].unicode() <= 32) {
        --end;
    }
    return text.mid(begin, end - begin);
}

int CountFieldChars(const QString& fieldText) {
    int count = 0;
    for (const QChar character : TrimBlanks(fieldText)) {
        const char16_t c = character.unicode();
        const bool digit = c >= u'0' && c <= u'9';
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (digit || letter) {
            ++count;
        }
    }
    return count;
}

} // namespace ui

namespace ui {

bool ClearsCalcResult(QChar key) {
    // 8 is the Backspace character code.
    return key.unicode() == 8 || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}

} // namespace ui
