/*
 * Reads control-file dates and times, written in a configurable field order with configurable
 * separators, into local QDateTime values without touching any process-wide locale.
 * ParseUpdateDateTime calls ParseDate and ParseTime. Both split their text with Numbers, which
 * checks how many parts there are and reads each through SmallNumber. ParseDate then assigns the
 * numbers by FieldOrder and widens short years with FullYear. A part that fails falls back to the
 * 1980 base day or to midnight.
 */
#include "selfupdate/core/UpdateDateTime.h"

#include <QList>
#include <algorithm>
#include <array>
#include <optional>

namespace selfupdate {
namespace {

enum class Field { Day, Month, Year };

// The order of day, month and year in a date format, from the first "d", "m" and "y".
std::array<Field, 3> FieldOrder(const QString& format) {
    // Each field's position is where its letter first appears. For "yyyy-mm-dd" the sort gives
    // year, month, day. A format lacking any of the three letters gets day, month, year.
    struct Placed {
        qsizetype at;
        Field field;
    };
    std::array<Placed, 3> placed = {
        Placed{format.indexOf(QLatin1Char('d'), 0, Qt::CaseInsensitive), Field::Day},
        Placed{format.indexOf(QLatin1Char('m'), 0, Qt::CaseInsensitive), Field::Month},
        Placed{format.indexOf(QLatin1Char('y'), 0, Qt::CaseInsensitive), Field::Year}};
    for (const Placed& p : placed) {
        if (p.at < 0) {
            return {Field::Day, Field::Month, Field::Year};
        }
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.at < b.at; });
    return {placed[0].field, placed[1].field, placed[2].field};
}

// One to four decimal digits; anything else fails.
std::optional<int> SmallNumber(QStringView text) {
    // Four digits at most keeps the value below 10000, so int never overflows. A sign, a blank
    // inside the part or an empty part fails.
    if (text.isEmpty() || text.size() > 4) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Splits at the separator into exactly `from` to `to` numbers, or fails.
std::optional<QList<int>> Numbers(QStringView text, QChar separator, qsizetype from, qsizetype to) {
    // The whole text is trimmed, and then each part, so "1 / 2 / 2020" reads as three numbers. Two
    // adjacent separators leave an empty part, which fails.
    const QList<QStringView> parts = text.trimmed().split(separator);
    if (parts.size() < from || parts.size() > to) {
        return std::nullopt;
    }
    QList<int> numbers;
    for (const QStringView part : parts) {
        const auto n = SmallNumber(part.trimmed());
        if (!n) {
            return std::nullopt;
        }
        numbers.append(*n);
    }
    return numbers;
}

// A year written with one or two digits lies within fifty years before the current one
// and forty-nine after.
int FullYear(int year, qsizetype digits) {
    if (digits > 2) {
        return year;
    }
    // With a pivot of 1975, the base is 1900: 30 gives 1930, which lies below the pivot and
    // becomes 2030, while 80 gives 1980 and stays.
    const int pivot = QDate::currentDate().year() - 50;
    int full = pivot - pivot % 100 + year;
    if (full < pivot) {
        full += 100;
    }
    return full;
}

std::optional<QDate> ParseDate(const QString& text, const DateTimeFormats& formats) {
    const auto numbers = Numbers(text, formats.dateSeparator, 3, 3);
    if (!numbers) {
        return std::nullopt;
    }
    const auto order = FieldOrder(formats.dateFormat);
    // The same trimmed text is split again only to count how many digits each part was written
    // with, which FullYear needs. The indices match the numbers already read.
    const QList<QStringView> parts = QStringView(text).trimmed().split(formats.dateSeparator);
    int day = 0;
    int month = 0;
    int year = 0;
    for (int i = 0; i < 3; ++i) {
        switch (order[i]) {
        case Field::Day:
            day = (*numbers)[i];
            break;
        case Field::Month:
            month = (*numbers)[i];
            break;
        case Field::Year:
            // Digits are counted as written, so "05" is widened into the century window but "0005"
            // stays year 5.
            year = FullYear((*numbers)[i], parts[i].trimmed().size());
            break;
        }
    }
    const QDate date(year, month, day);
    // QDate rejects days such as 31/02, and a year below 1 is refused as well.
    if (!date.isValid() || year < 1) {
        return std::nullopt;
    }
    return date;
}

std::optional<QTime> ParseTime(const QString& text, const DateTimeFormats& formats) {
    const auto numbers = Numbers(text, formats.timeSeparator, 2, 3);
    if (!numbers) {
        return std::nullopt;
    }
    // With two numbers, seconds are 0. Values such as "25:00" or "12:60" make QTime invalid and
    // fail.
    const int seconds = numbers->size() == 3 ? (*numbers)[2] : 0;
    const QTime time((*numbers)[0], (*numbers)[1], seconds);
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time;
}

} // namespace

QDateTime BaseUpdateDateTime() {
    return QDateTime(QDate(1980, 1, 1), QTime(0, 0));
}

QDateTime ParseUpdateDateTime(const QString& date, const QString& time,
                              const DateTimeFormats& formats) {
    // Date and time fall back independently, so a bad time never discards a good date, and a bad
    // date keeps a good time.
    const QDate day = ParseDate(date, formats).value_or(QDate(1980, 1, 1));
    QTime clock(0, 0);
    if (!time.isEmpty()) {
        clock = ParseTime(time, formats).value_or(QTime(0, 0));
    }
    return QDateTime(day, clock);
}

QString UnescapeLineBreaks(const QString& text) {
    QString result = text;
    // The two characters backslash and n become one CR, not CR LF, so "a\nb" shrinks by one
    // character.
    result.replace(QStringLiteral("\\n"), QStringLiteral("\r"));
    return result;
}

} // namespace selfupdate
