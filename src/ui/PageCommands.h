// The page commands as plain functions of the field texts: each returns what the page
// shows (result labels or a message). Conversion failures propagate as
// checkdigit::ConvertError before anything is shown.
#pragma once

#include "ui/ResultMessage.h"

#include <QString>
#include <optional>

namespace ui {

struct CalcLabels {
    QString dc;   // "DC = 9"
    QString todo; // the complete number with its check digit
};

// A Calcular either fills the two labels or, for a refused input, shows a message.
struct CalcOutcome {
    std::optional<CalcLabels> labels;
    std::optional<ResultMessage> refusal;
};

// The integer value of a short field text, blanks around it ignored; throws ConvertError.
int FieldInteger(const QString& text);

CalcLabels CalcBI(const QString& number);
ResultMessage CheckBI(const QString& number, const QString& dc);

ResultMessage CheckCC(const QString& number, const QString& letters);

ResultMessage CheckIBAN(const QString& country, const QString& account);

CalcLabels CalcNIF(const QString& stem);
ResultMessage CheckNIF(const QString& nif);

CalcLabels CalcNISS(const QString& number);
ResultMessage CheckNISS(const QString& number, const QString& dc);

CalcOutcome CalcNUIPC(const QString& number, const QString& year);
ResultMessage CheckNUIPC(const QString& number, const QString& year, const QString& dc);

} // namespace ui
