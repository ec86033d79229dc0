/*
 * Turns the texts of a page's fields into the parts an identifier rule reads, and the rule's
 * result into result labels or a message for the window's box. Calc functions compute a check
 * digit and build the two result labels from it; CalcNUIPC can instead return a refusal message.
 * Check functions return an information message with the kInformation caption for a valid number,
 * and otherwise a warning with the kAttention caption followed by the advice to check the values.
 * Every call goes through RunOnFields, so a part the rule cannot read as a number throws
 * ConvertError rather than returning a message.
 */
#include "ui/PageCommands.h"

#include "checkdigit/Identifier.h"
#include "checkdigit/checkdigit.h"
#include "ui/FieldCounters.h"

#include <array>
#include <string>

namespace ui {

namespace {

using checkdigit::IdType;
using checkdigit::PartsFault;
using checkdigit::PartsResult;

const QString kInformation = QStringLiteral("Informação");
const QString kAttention = QStringLiteral("Atenção");
// Appended after a failed verdict, starting two carriage returns below it.
const QString kCheckValues = QStringLiteral("\r\rVerifique os valores introduzidos.");

ResultMessage Correct(MessageSound sound, const QString& text) {
    return {MessageKind::information, sound, kInformation, text};
}

ResultMessage Wrong(MessageSound sound, const QString& text) {
    return {MessageKind::warning, sound, kAttention, text};
}

// The fields as the identifier's rules read them. A part that is not the number the rule reads
// ends the command with the conversion error, which the window shows in its standard error box.
template <std::size_t N>
PartsResult RunOnFields(PartsResult (*rule)(checkdigit::Parts),
                        const std::array<QString, N>& fields) {
    // The parts are views into texts, so texts must live in this scope until rule returns.
    std::array<std::string, N> texts;
    std::array<std::string_view, N> parts;
    for (std::size_t i = 0; i < N; ++i) {
        texts[i] = fields[i].toStdString();
        parts[i] = texts[i];
    }
    // Rules report every fault but one in the result; only notInteger is turned into an exception
    // here.
    PartsResult result = rule(parts);
    if (result.fault == PartsFault::notInteger)
        throw checkdigit::ConvertError(result.part);
    return result;
}

template <std::size_t N>
PartsResult Verified(IdType type, const std::array<QString, N>& fields) {
    return RunOnFields(checkdigit::IdentifierOf(type).verifyParts, fields);
}

template <std::size_t N>
PartsResult Calculated(IdType type, const std::array<QString, N>& fields) {
    return RunOnFields(checkdigit::IdentifierOf(type).calculateParts, fields);
}

bool IsValid(const PartsResult& result) {
    return result.judgement.verdict == checkdigit::Verdict::valid;
}

} // namespace

CalcLabels CalcBI(const QString& number) {
    const int d = Calculated<1>(IdType::bi, {number}).digit;
    // For a digit of 7 the first label reads "DC = 7", and the second shows the number as
    // TrimBlanks returns it, followed by " [7]".
    return {QStringLiteral("DC = %1").arg(d),
            QStringLiteral("BI com DC: %1 [%2]").arg(TrimBlanks(number)).arg(d)};
}

ResultMessage CheckBI(const QString& number, const QString& dc) {
    const PartsResult result = Verified<2>(IdType::bi, {number, dc});
    const QString shown = TrimBlanks(number);
    if (IsValid(result)) {
        return Correct(MessageSound::ok,
                       QStringLiteral("O número %1 [%2] está correcto.").arg(shown, dc));
    }
    return Wrong(MessageSound::error,
                 QStringLiteral("O número %1 [%2] NÃO está correcto!").arg(shown, dc) +
                     kCheckValues);
}

ResultMessage CheckCC(const QString& number, const QString& letters) {
    const PartsResult result = Verified<2>(IdType::cc, {number, letters});
    if (IsValid(result)) {
        return Correct(MessageSound::ok, QStringLiteral("O número está correcto."));
    }
    // The first check digit is named as typed: the first of the four characters.
    if (result.judgement.wrong == checkdigit::WrongDigit::first) {
        return Wrong(MessageSound::error,
                     QStringLiteral("O 1.º DC <%1> NÃO está correcto!").arg(letters.left(1)));
    }
    return Wrong(MessageSound::error, QStringLiteral("O número NÃO está correcto!") + kCheckValues);
}

ResultMessage CheckIBAN(const QString& country, const QString& account) {
    // Neither outcome repeats the country or the account in its text.
    if (IsValid(Verified<2>(IdType::iban, {country, account}))) {
        return Correct(MessageSound::ok, QStringLiteral("O número está correcto."));
    }
    return Wrong(MessageSound::error, QStringLiteral("O número NÃO está correcto!") + kCheckValues);
}

CalcLabels CalcNIF(const QString& stem) {
    const int d = Calculated<1>(IdType::nif, {stem}).digit;
    return {QStringLiteral("DC = %1").arg(d),
            QStringLiteral("NIF com DC: %1%2").arg(TrimBlanks(stem)).arg(d)};
}

ResultMessage CheckNIF(const QString& nif) {
    // The NIF is echoed as typed, without TrimBlanks.
    if (IsValid(Verified<1>(IdType::nif, {nif}))) {
        return Correct(MessageSound::ok, QStringLiteral("O número %1 está correcto.").arg(nif));
    }
    return Wrong(MessageSound::error,
                 QStringLiteral("O número %1 NÃO está correcto!").arg(nif) + kCheckValues);
}

CalcLabels CalcNISS(const QString& number) {
    const int d = Calculated<1>(IdType::niss, {number}).digit;
    // Unlike BI and NUIPC, the number is shown untrimmed with the digit appended directly.
    return {QStringLiteral("DC = %1").arg(d),
            QStringLiteral("NISS com DC: %1%2").arg(number).arg(d)};
}

// The NISS results choose no sound of their own: the box repeats the previous one.
ResultMessage CheckNISS(const QString& number, const QString& dc) {
    if (IsValid(Verified<2>(IdType::niss, {number, dc}))) {
        return Correct(MessageSound::unchanged,
                       QStringLiteral("O número %1%2 está correcto.").arg(number, dc));
    }
    return Wrong(MessageSound::unchanged,
                 QStringLiteral("O número %1%2 NÃO está correcto!").arg(number, dc) + kCheckValues);
}

CalcOutcome CalcNUIPC(const QString& number, const QString& year) {
    const PartsResult result = Calculated<2>(IdType::nuipc, {number, year});
    // A year the rule does not handle gives no labels, only an information box with the warning
    // sound and the kAttention caption.
    if (result.fault == PartsFault::yearNotHandled) {
        return {
            std::nullopt,
            ResultMessage{MessageKind::information, MessageSound::warning, kAttention,
                          QStringLiteral("O programa só faz os cálculos a partir do ano 2000.")}};
    }
    // For number "123", year "05" and digit 4, the second label reads "Número com DC: 123/05.4".
    return {CalcLabels{QStringLiteral("DC = %1").arg(result.digit),
                       QStringLiteral("Número com DC: %1/%2.%3")
                           .arg(TrimBlanks(number), year)
                           .arg(result.digit)},
            std::nullopt};
}

ResultMessage CheckNUIPC(const QString& number, const QString& year, const QString& dc) {
    const PartsResult result = Verified<3>(IdType::nuipc, {number, year, dc});
    if (result.fault == PartsFault::yearNotHandled) {
        // This refusal uses the kInformation caption, while CalcNUIPC's uses kAttention.
        return {MessageKind::information, MessageSound::warning, kInformation,
                QStringLiteral("O programa só verifica os números a partir do ano 2000.")};
    }
    if (IsValid(result)) {
        // The year is shown after a literal "20": year "05" reads "no ano 2005".
        return Correct(MessageSound::ok,
                       QStringLiteral("O número %1 no ano 20%2 está correcto.").arg(number, year));
    }
    return Wrong(MessageSound::error,
                 QStringLiteral("O número %1 no ano 20%2 NÃO está correcto!").arg(number, year) +
                     kCheckValues);
}

} // namespace ui
