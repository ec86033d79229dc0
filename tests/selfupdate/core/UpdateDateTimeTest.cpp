/*
 * Checks ParseUpdateDateTime, which joins a date text and a time text into one QDateTime using a
 * date format, a date separator, a time format and a time separator. It also checks
 * UnescapeLineBreaks. Results are compared through Render in one fixed pattern, so rows read the
 * same under any locale. The date and time halves succeed or fail independently of each other.
 */
#include "selfupdate/core/UpdateDateTime.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using selfupdate::DateTimeFormats;
using selfupdate::ParseUpdateDateTime;

struct DateCase {
    const char* date;
    const char* time;
    const char* expected; // yyyy-MM-dd HH:mm:ss
};

QString Render(const QDateTime& dt) {
    // An explicit pattern, so the comparison doesn't depend on locale settings.
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TEST(ParseUpdateDateTimeTest, ProgramFormats) {
    // With the default formats, the day comes first, spaces around either text are ignored,
    // one-digit fields are accepted and seconds are optional; for example " 1/4/2024 " with " 9:05
    // " gives 1 April 09:05. Impossible dates such as 31 April or 29 February 2023 fail just as
    // wrong shapes do.
    const DateCase cases[] = {
        {"21/04/2024", "14:30", "2024-04-21 14:30:00"},
        {"21/04/2024", "", "2024-04-21 00:00:00"},
        {"21/04/2024", "14:30:05", "2024-04-21 14:30:05"},
        {" 1/4/2024 ", " 9:05 ", "2024-04-01 09:05:00"},
        {"29/02/2024", "", "2024-02-29 00:00:00"},
        // A date that does not match the format keeps 1 January 1980, plus the time.
        {"2024-04-21", "14:30", "1980-01-01 14:30:00"},
        {"", "", "1980-01-01 00:00:00"},
        {"", "23:59", "1980-01-01 23:59:00"},
        {"31/04/2024", "", "1980-01-01 00:00:00"},
        {"29/02/2023", "", "1980-01-01 00:00:00"},
        {"21/13/2024", "", "1980-01-01 00:00:00"},
        {"21/04", "", "1980-01-01 00:00:00"},
        {"21/04/2024/1", "", "1980-01-01 00:00:00"},
        {"21/04/00000", "", "1980-01-01 00:00:00"},
        {"aa/bb/cccc", "", "1980-01-01 00:00:00"},
        // A time that does not parse adds nothing.
        {"21/04/2024", "24:00", "2024-04-21 00:00:00"},
        {"21/04/2024", "14:60", "2024-04-21 00:00:00"},
        {"21/04/2024", "14", "2024-04-21 00:00:00"},
        {"21/04/2024", "14.30", "2024-04-21 00:00:00"},
        {"21/04/2024", "14:30:05:01", "2024-04-21 00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            Render(ParseUpdateDateTime(QString::fromLatin1(c.date), QString::fromLatin1(c.time))),
            QString::fromLatin1(c.expected))
            << c.date << " / " << c.time;
    }
}

TEST(ParseUpdateDateTimeTest, OtherFormatsAndSeparators) {
    struct FormatCase {
        DateTimeFormats formats;
        const char* date;
        const char* time;
        const char* expected;
    };
    // In these formats mm is the month and nn the minutes, as the rows show. "M/d/yyyy" with '.'
    // reads "4.21.2024" month first.
    const FormatCase cases[] = {
        {{QStringLiteral("yyyy-mm-dd"), QLatin1Char('-'), QStringLiteral("hh.nn"),
          QLatin1Char('.')},
         "2024-04-21",
         "14.30",
         "2024-04-21 14:30:00"},
        {{QStringLiteral("mm/dd/yyyy"), QLatin1Char('/'), QStringLiteral("hh:nn"),
          QLatin1Char(':')},
         "04/21/2024",
         "",
         "2024-04-21 00:00:00"},
        {{QStringLiteral("M/d/yyyy"), QLatin1Char('.'), QStringLiteral("hh:nn"), QLatin1Char(':')},
         "4.21.2024",
         "",
         "2024-04-21 00:00:00"},
        // The separator, not the character in the format, splits the text.
        {{QStringLiteral("dd/mm/yyyy"), QLatin1Char('.'), QStringLiteral("hh:nn"),
          QLatin1Char(':')},
         "21/04/2024",
         "",
         "1980-01-01 00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Render(ParseUpdateDateTime(QString::fromLatin1(c.date),
                                             QString::fromLatin1(c.time), c.formats)),
                  QString::fromLatin1(c.expected))
            << c.date;
    }
}

TEST(ParseUpdateDateTimeTest, TwoDigitYearsStayWithinACenturyOfToday) {
    const int thisYear = QDate::currentDate().year();
    // Builds a two-digit year from today's year, so 2024 gives "01/01/24". The empty time text
    // adds nothing, and the full current year must come back.
    const QDateTime parsed = ParseUpdateDateTime(
        QStringLiteral("01/01/%1").arg(thisYear % 100, 2, 10, QLatin1Char('0')), {});
    EXPECT_EQ(parsed.date().year(), thisYear);
}

TEST(UnescapeLineBreaksTest, Table) {
    // Only a backslash followed by a lower-case n becomes a carriage return, not a line feed. In
    // "\\\\n" the first backslash stays and the second pairs with the n. "\\N" and a trailing
    // backslash pass through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"a\\nb", "a\rb"},          {"\\n\\n", "\r\r"}, {"\\\\n", "\\\r"}, {"\\N", "\\N"},
        {"no breaks", "no breaks"}, {"end\\", "end\\"}, {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(selfupdate::UnescapeLineBreaks(QString::fromLatin1(in)), QString::fromLatin1(out))
            << in;
    }
}

} // namespace
