#include "ui/PageCommands.h"

#include "checkdigit/checkdigit.h"
#include "ui/FieldCounters.h"

#include <string>

namespace ui {

namespace {

const QString kInformation = QStringLiteral("Informação");
const QString kAttention = QStringLiteral("Atenção");
const QString kCheckValues = QStringLiteral("\r\rVerifique os valores introduzidos.");

std::string Std(const QString& text) {
    return text.toStdString();
}

ResultMessage Correct(MessageSound sound, const QString& text) {
    return {MessageKind::information, sound, kInformation, text};
}

ResultMessage Wrong(MessageSound sound, const QString& text) {
    return {MessageKind::warning, sound, kAttention, text};
}

} // namespace

int FieldInteger(const QString& text) {
    const QString trimmed = TrimBlanks(text);
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    if (!ok || trimmed.contains(QLatin1Char('+'))) {
        throw checkdigit::ConvertError(Std(trimmed));
    }
    return value;
}

CalcLabels CalcBI(const QString& number) {
    const int d = checkdigit::CalcDCBI(Std(number));
    return {QStringLiteral("DC = %1").arg(d),
            QStringLiteral("BI com DC: %1 [%2]").arg(TrimBlanks(number)).arg(d)};
}

ResultMessage CheckBI(const QString& number, const QString& dc) {
    const int d = checkdigit::CalcDCBI(Std(number));
    const int c = FieldInteger(dc);
    const QString shown = TrimBlanks(number);
    if (d == c) {
        return Correct(MessageSound::ok,
                       QStringLiteral("O número %1 [%2] está correcto.").arg(shown, dc));
    }
    return Wrong(MessageSound::error,
                 QStringLiteral("O número %1 [%2] NÃO está correcto!").arg(shown, dc) +
                     kCheckValues);
}

ResultMessage CheckCC(const QString& number, const QString& letters) {
    switch (checkdigit::CheckCC(Std(number), Std(letters))) {
    case checkdigit::CCResult::ccFirstDCWrong:
        return Wrong(MessageSound::error,
                     QStringLiteral("O 1.º DC <%1> NÃO está correcto!").arg(letters.left(1)));
    case checkdigit::CCResult::ccSecondDCWrong:
        return Wrong(MessageSound::error,
                     QStringLiteral("O número NÃO está correcto!") + kCheckValues);
    case checkdigit::CCResult::ccValid:
        break;
    }
    return Correct(MessageSound::ok, QStringLiteral("O número está correcto."));
}

ResultMessage CheckIBAN(const QString& country, const QString& account) {
    if (checkdigit::CheckIBAN(Std(country), Std(account))) {
        return Correct(MessageSound::ok, QStringLiteral("O número está correcto."));
    }
    return Wrong(MessageSound::error, QStringLiteral("O número NÃO está correcto!") + kCheckValues);
}

CalcLabels CalcNIF(const QString& stem) {
    const std::string padded = checkdigit::PadDigits(Std(stem), 8);
    const int d = checkdigit::CalcDCNIF(padded);
    return {QStringLiteral("DC = %1").arg(d),
            QStringLiteral("NIF com DC: %1%2").arg(TrimBlanks(stem)).arg(d)};
}

ResultMessage CheckNIF(const QString& nif) {
    if (checkdigit::CheckNIF(Std(nif))) {
        return Correct(MessageSound::ok, QStringLiteral("O número %1 está correcto.").arg(nif));
    }
    return Wrong(MessageSound::error,
                 QStringLiteral("O número %1 NÃO está correcto!").arg(nif) + kCheckValues);
}

CalcLabels CalcNISS(const QString& number) {
    const int d = checkdigit::CalcDCNISS(Std(number));
    return {QStringLiteral("DC = %1").arg(d),
            QStringLiteral("NISS com DC: %1%2").arg(number).arg(d)};
}

// The NISS results choose no sound of their own: the box repeats the previous one.
ResultMessage CheckNISS(const QString& number, const QString& dc) {
    const int d = checkdigit::CalcDCNISS(Std(number));
    const int c = FieldInteger(dc);
    if (d == c) {
        return Correct(MessageSound::unchanged,
                       QStringLiteral("O número %1%2 está correcto.").arg(number, dc));
    }
    return Wrong(MessageSound::unchanged,
                 QStringLiteral("O número %1%2 NÃO está correcto!").arg(number, dc) + kCheckValues);
}

CalcOutcome CalcNUIPC(const QString& number, const QString& year) {
    if (FieldInteger(year) > 50) {
        return {
            std::nullopt,
            ResultMessage{MessageKind::information, MessageSound::warning, kAttention,
                          QStringLiteral("O programa só faz os cálculos a partir do ano 2000.")}};
    }
    const int d = checkdigit::CalcDCNUIPC(Std(number), Std(year));
    return {
        CalcLabels{QStringLiteral("DC = %1").arg(d),
                   QStringLiteral("Número com DC: %1/%2.%3").arg(TrimBlanks(number), year).arg(d)},
        std::nullopt};
}

ResultMessage CheckNUIPC(const QString& number, const QString& year, const QString& dc) {
    if (FieldInteger(year) > 50) {
        return {MessageKind::information, MessageSound::warning, kInformation,
                QStringLiteral("O programa só verifica os números a partir do ano 2000.")};
    }
    const int d = checkdigit::CalcDCNUIPC(Std(number), Std(year));
    const int c = FieldInteger(dc);
    if (d == c) {
        return Correct(MessageSound::ok,
                       QStringLiteral("O número %1 no ano 20%2 está correcto.").arg(number, year));
    }
    return Wrong(MessageSound::error,
                 QStringLiteral("O número %1 no ano 20%2 NÃO está correcto!").arg(number, year) +
                     kCheckValues);
}

} // namespace ui
