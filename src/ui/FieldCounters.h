// The per-field character counters of the main window; when each page command may run is
// said by its page's description (PageDescriptions). No widgets: the window feeds field texts
// in and reads the answers.
#pragma once

#include <QString>

namespace ui {

// The text without the blanks around it: the characters up to and including the space, as
// the engine trims a number before converting it.
QString TrimBlanks(const QString& text);

// Letters and digits (ASCII only) in a field's text: blanks, punctuation and accented
// letters do not count.
int CountFieldChars(const QString& fieldText);

// One counter per input field, all zero while nothing has been typed.
struct FieldCounters {
    int contaNCalcBI = 0;
    int contaNCheckBI = 0;
    int contaDCheckBI = 0;
    int contaNCheckCC = 0;
    int contaLCheckCC = 0;
    int contaNCheckIBAN = 0;
    int contaNCalcNIF = 0;
    int contaNCheckNIF = 0;
    int contaNCalcNISS = 0;
    int contaNCheckNISS = 0;
    int contaDCheckNISS = 0;
    int contaNCalcNUIPC = 0;
    int contaYCalcNUIPC = 0;
    int contaNCheckNUIPC = 0;
    int contaYCheckNUIPC = 0;
    int contaDCheckNUIPC = 0;
};

} // namespace ui

namespace ui {

// Backspace and the digits empty the result labels of a Calcular group when typed into
// its inputs; every other key leaves them.
bool ClearsCalcResult(QChar key);

} // namespace ui
