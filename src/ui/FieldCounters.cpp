#include "ui/FieldCounters.h"

namespace ui {

int CountFieldChars(const QString& fieldText) {
    qsizetype begin = 0;
    qsizetype end = fieldText.size();
    while (begin < end && fieldText[begin].unicode() <= 32) {
        ++begin;
    }
    while (end > begin && fieldText[end - 1].unicode() <= 32) {
        --end;
    }
    int count = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = fieldText[i].unicode();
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
    return key.unicode() == 8 || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}

} // namespace ui
