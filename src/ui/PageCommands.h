// The page commands as plain functions of the field texts: each hands its fields to the
// identifier's description (checkdigit/Identifier.h), which calculates and verifies, and
// returns what the page shows of the result (result labels or a message). A field the rule
// cannot read as a number propagates as checkdigit::ConvertError before anything is shown.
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
