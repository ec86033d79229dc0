/*
 * Substitute fills {name} placeholders in expected log lines, and CompareLines matches them one
 * for one against actual lines, each line escaped literally except {temp}, which stands for a path
 * of a WUPD temporary file.
 */
#include "LogMatch.h"

#include <QRegularExpression>

namespace enginetest {

QStringList Substitute(const QStringList& lines, const QMap<QString, QString>& values) {
    QStringList result;
    for (QString line : lines) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            line.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
        result.append(line);
    }
    return result;
}

QString CompareLines(const QStringList& expected, const QStringList& actual) {
    // A different line count fails at once, with no line compared.
    bool same = expected.size() == actual.size();
    for (qsizetype i = 0; same && i < expected.size(); ++i) {
        // Escaping makes parentheses and colons match literally; the escaped form of {temp} is
        // then swapped for the pattern.
        QString pattern = QRegularExpression::escape(expected[i]);
        pattern.replace(QRegularExpression::escape(QStringLiteral("{temp}")),
                        QStringLiteral("\\S*WUPD\\w+\\.tmp"));
        // Anchored at both ends, so the whole line must match.
        same = QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'))
                   .match(actual[i])
                   .hasMatch();
    }
    if (same)
        return {};
    return QStringLiteral("expected:\n  ") + expected.join(QStringLiteral("\n  ")) +
           QStringLiteral("\nactual:\n  ") + actual.join(QStringLiteral("\n  "));
}

} // namespace enginetest
