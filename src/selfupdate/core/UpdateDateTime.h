// Dates and times of control files, and their message texts.
#pragma once

#include <QDateTime>
#include <QString>

namespace selfupdate {

// How control-file dates and times are written: the engine's DateFormat, DateSeparator,
// TimeFormat and TimeSeparator. In a format, "/" stands for the date separator and ":" for
// the time separator; the order of the day, month and year fields is taken from the
// positions of the first "d", "m" and "y" (any case).
struct DateTimeFormats {
    QString dateFormat = QStringLiteral("dd/mm/yyyy");
    QChar dateSeparator = QLatin1Char('/');
    QString timeFormat = QStringLiteral("hh:nn");
    QChar timeSeparator = QLatin1Char(':');
};

// 1 January 1980, 00:00 local time: the date of a missing or unreadable value.
QDateTime BaseUpdateDateTime();

// Starts from BaseUpdateDateTime(); a date that parses (three numbers in the format's order,
// a valid calendar day; years below 100 are put in the century window around the current
// year) replaces it; a non-empty time that parses (hours 0-23, minutes 0-59, optional
// seconds 0-59) is added. Anything that does not parse is ignored. No process-wide setting
// is touched. The result is local time.
QDateTime ParseUpdateDateTime(const QString& date, const QString& time,
                              const DateTimeFormats& formats = {});

// Every backslash followed by "n" becomes a single carriage return (code 13), left to right.
QString UnescapeLineBreaks(const QString& text);

} // namespace selfupdate
