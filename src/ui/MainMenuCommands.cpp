// The main window's page handlers: field counters, result clearing, command enabling and
// the commands themselves. The rules live in FieldCounters and PageCommands.
#include "ui/uDlgMainMenu.h"

#include "ui/MaskEdit.h"
#include "ui/PageCommands.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

namespace ui {

namespace {

void Count(int& counter, const MaskEdit* field) {
    counter = CountFieldChars(field->fieldText());
}

void ShowLabels(QLabel* dc, QLabel* todo, const CalcLabels& labels) {
    dc->setText(labels.dc);
    todo->setText(labels.todo);
}

void ClearLabels(QChar key, QLabel* dc, QLabel* todo) {
    if (ClearsCalcResult(key)) {
        dc->clear();
        todo->clear();
    }
}

// Typed letters are turned to upper case, keeping the cursor where it was.
void UpperCaseWhileTyping(QLineEdit* field) {
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = field->cursorPosition();
            field->setText(upper);
            field->setCursorPosition(cursor);
        }
    });
}

} // namespace

void TdlgMainMenu::ConnectFields() {
    const std::pair<MaskEdit*, void (TdlgMainMenu::*)()> changes[] = {
        {meNumberCalcBI, &TdlgMainMenu::meNumberCalcBIChange},
        {meNumberCheckBI, &TdlgMainMenu::meNumberCheckBIChange},
        {meDCCheckBI, &TdlgMainMenu::meDCCheckBIChange},
        {meNumberCheckCC, &TdlgMainMenu::meNumberCheckCCChange},
        {meLetrasCheckCC, &TdlgMainMenu::meLetrasCheckCCChange},
        {meNumberCheckIBAN1, &TdlgMainMenu::meNumberCheckIBAN1Change},
        {meNumberCalcNIF, &TdlgMainMenu::meNumberCalcNIFChange},
        {meNumberCheckNIF, &TdlgMainMenu::meNumberCheckNIFChange},
        {meNumberCalcNISS, &TdlgMainMenu::meNumberCalcNISSChange},
        {meNumberCheckNISS, &TdlgMainMenu::meNumberCheckNISSChange},
        {meDCCheckNISS, &TdlgMainMenu::meDCCheckNISSChange},
        {meNumberCalcNUIPC, &TdlgMainMenu::meNumberCalcNUIPCChange},
        {meYearCalcNUIPC, &TdlgMainMenu::meYearCalcNUIPCChange},
        {meNumberCheckNUIPC, &TdlgMainMenu::meNumberCheckNUIPCChange},
        {meYearCheckNUIPC, &TdlgMainMenu::meYearCheckNUIPCChange},
        {meDCCheckNUIPC, &TdlgMainMenu::meDCCheckNUIPCChange},
    };
    for (const auto& [field, handler] : changes) {
        connect(field, &MaskEdit::changed, this, handler);
    }
    connect(meNumberCalcBI, &MaskEdit::keyTyped, this, &TdlgMainMenu::meNumberCalcBIKeyPress);
    connect(meNumberCalcNIF, &MaskEdit::keyTyped, this, &TdlgMainMenu::meNumberCalcNIFKeyPress);
    connect(meNumberCalcNISS, &MaskEdit::keyTyped, this, &TdlgMainMenu::meNumberCalcNISSKeyPress);
    connect(meNumberCalcNUIPC, &MaskEdit::keyTyped, this, &TdlgMainMenu::meNumberCalcNUIPCKeyPress);
    connect(meYearCalcNUIPC, &MaskEdit::keyTyped, this, &TdlgMainMenu::meNumberCalcNUIPCKeyPress);
    UpperCaseWhileTyping(edtNumberCheckIBAN2);
}

// Field change handlers.
void TdlgMainMenu::meNumberCalcBIChange() {
    Count(counters_.contaNCalcBI, meNumberCalcBI);
}
void TdlgMainMenu::meNumberCheckBIChange() {
    Count(counters_.contaNCheckBI, meNumberCheckBI);
}
void TdlgMainMenu::meDCCheckBIChange() {
    Count(counters_.contaDCheckBI, meDCCheckBI);
}
void TdlgMainMenu::meNumberCheckCCChange() {
    Count(counters_.contaNCheckCC, meNumberCheckCC);
}
void TdlgMainMenu::meLetrasCheckCCChange() {
    Count(counters_.contaLCheckCC, meLetrasCheckCC);
}
void TdlgMainMenu::meNumberCheckIBAN1Change() {
    Count(counters_.contaNCheckIBAN, meNumberCheckIBAN1);
}
void TdlgMainMenu::meNumberCalcNIFChange() {
    Count(counters_.contaNCalcNIF, meNumberCalcNIF);
}
void TdlgMainMenu::meNumberCheckNIFChange() {
    Count(counters_.contaNCheckNIF, meNumberCheckNIF);
}
void TdlgMainMenu::meNumberCalcNISSChange() {
    Count(counters_.contaNCalcNISS, meNumberCalcNISS);
}
void TdlgMainMenu::meNumberCheckNISSChange() {
    Count(counters_.contaNCheckNISS, meNumberCheckNISS);
}
void TdlgMainMenu::meDCCheckNISSChange() {
    Count(counters_.contaDCheckNISS, meDCCheckNISS);
}
void TdlgMainMenu::meNumberCalcNUIPCChange() {
    Count(counters_.contaNCalcNUIPC, meNumberCalcNUIPC);
}
void TdlgMainMenu::meYearCalcNUIPCChange() {
    Count(counters_.contaYCalcNUIPC, meYearCalcNUIPC);
}
void TdlgMainMenu::meNumberCheckNUIPCChange() {
    Count(counters_.contaNCheckNUIPC, meNumberCheckNUIPC);
}
void TdlgMainMenu::meYearCheckNUIPCChange() {
    Count(counters_.contaYCheckNUIPC, meYearCheckNUIPC);
}
void TdlgMainMenu::meDCCheckNUIPCChange() {
    Count(counters_.contaDCheckNUIPC, meDCCheckNUIPC);
}

// Key handlers of the Calcular inputs.
void TdlgMainMenu::meNumberCalcBIKeyPress(QChar key) {
    ClearLabels(key, lblDCBI, lblTodoBI);
}
void TdlgMainMenu::meNumberCalcNIFKeyPress(QChar key) {
    ClearLabels(key, lblDCNIF, lblTodoNIF);
}
void TdlgMainMenu::meNumberCalcNISSKeyPress(QChar key) {
    ClearLabels(key, lblDCNISS, lblTodoNISS);
}
void TdlgMainMenu::meNumberCalcNUIPCKeyPress(QChar key) {
    ClearLabels(key, lblDCNUIPC, lblTodoNUIPC);
}

// Update handlers.
void TdlgMainMenu::ActionCalcBIUpdate() {
    ActionCalcBI->setEnabled(CalcBIEnabled(counters_));
}
void TdlgMainMenu::ActionCheckBIUpdate() {
    ActionCheckBI->setEnabled(CheckBIEnabled(counters_));
}
void TdlgMainMenu::ActionCheckCCUpdate() {
    ActionCheckCC->setEnabled(CheckCCEnabled(counters_));
}
void TdlgMainMenu::ActionCheckIBANUpdate() {
    ActionCheckIBAN->setEnabled(CheckIBANEnabled(counters_, edtNumberCheckIBAN2->text()));
}
void TdlgMainMenu::ActionCalcNIFUpdate() {
    ActionCalcNIF->setEnabled(CalcNIFEnabled(counters_));
}
void TdlgMainMenu::ActionCheckNIFUpdate() {
    ActionCheckNIF->setEnabled(CheckNIFEnabled(counters_));
}
void TdlgMainMenu::ActionCalcNISSUpdate() {
    ActionCalcNISS->setEnabled(CalcNISSEnabled(counters_));
}
void TdlgMainMenu::ActionCheckNISSUpdate() {
    ActionCheckNISS->setEnabled(CheckNISSEnabled(counters_));
}
void TdlgMainMenu::ActionCalcNUIPCUpdate() {
    ActionCalcNUIPC->setEnabled(CalcNUIPCEnabled(counters_));
}
void TdlgMainMenu::ActionCheckNUIPCUpdate() {
    ActionCheckNUIPC->setEnabled(CheckNUIPCEnabled(counters_));
}

// Execute handlers.
void TdlgMainMenu::ActionCalcBIExecute() {
    ShowLabels(lblDCBI, lblTodoBI, CalcBI(meNumberCalcBI->fieldText()));
}

void TdlgMainMenu::ActionCheckBIExecute() {
    ShowResultMessage(CheckBI(meNumberCheckBI->fieldText(), meDCCheckBI->fieldText()));
}

void TdlgMainMenu::ActionCheckCCExecute() {
    ShowResultMessage(CheckCC(meNumberCheckCC->fieldText(), meLetrasCheckCC->fieldText()));
}

void TdlgMainMenu::ActionCheckIBANExecute() {
    ShowResultMessage(CheckIBAN(meNumberCheckIBAN1->fieldText(), edtNumberCheckIBAN2->text()));
}

void TdlgMainMenu::ActionCalcNIFExecute() {
    ShowLabels(lblDCNIF, lblTodoNIF, CalcNIF(meNumberCalcNIF->fieldText()));
}

void TdlgMainMenu::ActionCheckNIFExecute() {
    ShowResultMessage(CheckNIF(meNumberCheckNIF->fieldText()));
}

void TdlgMainMenu::ActionCalcNISSExecute() {
    ShowLabels(lblDCNISS, lblTodoNISS, CalcNISS(meNumberCalcNISS->fieldText()));
}

void TdlgMainMenu::ActionCheckNISSExecute() {
    ShowResultMessage(CheckNISS(meNumberCheckNISS->fieldText(), meDCCheckNISS->fieldText()));
}

void TdlgMainMenu::ActionCalcNUIPCExecute() {
    const CalcOutcome outcome =
        CalcNUIPC(meNumberCalcNUIPC->fieldText(), meYearCalcNUIPC->fieldText());
    if (outcome.refusal) {
        ShowResultMessage(*outcome.refusal);
        return;
    }
    ShowLabels(lblDCNUIPC, lblTodoNUIPC, *outcome.labels);
}

void TdlgMainMenu::ActionCheckNUIPCExecute() {
    ShowResultMessage(CheckNUIPC(meNumberCheckNUIPC->fieldText(), meYearCheckNUIPC->fieldText(),
                                 meDCCheckNUIPC->fieldText()));
}

} // namespace ui
