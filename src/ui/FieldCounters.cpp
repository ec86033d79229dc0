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

bool CalcBIEnabled(const FieldCounters& c) {
    return c.contaNCalcBI > 5;
}

bool CheckBIEnabled(const FieldCounters& c) {
    return c.contaNCheckBI > 5 && c.contaDCheckBI == 1;
}

bool CheckCCEnabled(const FieldCounters& c) {
    return c.contaNCheckCC == 8 && c.contaLCheckCC == 4;
}

bool CheckIBANEnabled(const FieldCounters& c, const QString& accountText) {
    return c.contaNCheckIBAN == 4 && accountText.size() >= 2;
}

bool CalcNIFEnabled(const FieldCounters& c) {
    return c.contaNCalcNIF == 8;
}

bool CheckNIFEnabled(const FieldCounters& c) {
    return c.contaNCheckNIF == 9;
}

bool CalcNISSEnabled(const FieldCounters& c) {
    return c.contaNCalcNISS == 10;
}

bool CheckNISSEnabled(const FieldCounters& c) {
    return c.contaNCheckNISS == 10 && c.contaDCheckNISS == 1;
}

bool CalcNUIPCEnabled(const FieldCounters& c) {
    return c.contaNCalcNUIPC >= 1 && c.contaYCalcNUIPC == 2;
}

bool CheckNUIPCEnabled(const FieldCounters& c) {
    return c.contaNCheckNUIPC >= 1 && c.contaYCheckNUIPC == 2 && c.contaDCheckNUIPC == 1;
}

} // namespace ui

namespace ui {

bool ClearsCalcResult(QChar key) {
    return key.unicode() == 8 || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}

} // namespace ui
