/*
 * Turns the version check's facts into the version page's text, recognises rich text by its
 * opening bytes, strips a download name down to its installed file name, and widens a button only
 * when its caption needs more room. None of these functions touches a widget, so each result
 * depends only on its arguments.
 */
#include "selfupdate/gui/WizardTexts.h"

#include <algorithm>

namespace selfupdate {

namespace {

// The engine's "no record" date of the local update state.
const QDate kNoLocalDate(1980, 1, 1);

QString DateBasedText(const VersionFacts& facts, const VersionWords& words, const QLocale& locale) {
    QString current;
    // With no local record, the "current version" part is left empty, but its line break stays, so
    // the text then has an empty line.
    if (facts.curDate.date() != kNoLocalDate)
        current = words.curVersion + QStringLiteral(": ") +
                  locale.toString(facts.curDate.date(), QLocale::ShortFormat);
    QString newer = locale.toString(facts.newDate.date(), QLocale::ShortFormat);
    // A time is added only when it is not midnight. For example, a new date with time 14:30 shows
    // as the date followed by "14:30", and one with 00:00 shows the date alone.
    if (facts.newDate.time() != QTime(0, 0))
        newer += QLatin1Char(' ') + locale.toString(facts.newDate.time(), QLocale::ShortFormat);
    return words.newFound + QStringLiteral(":\n") + current + QLatin1Char('\n') + words.newVersion +
           QStringLiteral(": ") + newer + QStringLiteral("\n\n") + facts.description;
}

} // namespace

QString VersionInfoText(const VersionFacts& facts, const VersionWords& words,
                        const QLocale& locale) {
    // Kinds 6 and 11 build the same layout, from dates and from the info strings respectively.
    // Kind 7 gives the fixed "no new version" text.
    switch (facts.kind) {
    case 6:
        return DateBasedText(facts, words, locale);
    case 7:
        return words.noNewVersion;
    case 11:
        return words.newFound + QStringLiteral(":\n") + words.curVersion + QStringLiteral(": ") +
               facts.curInfo + QLatin1Char('\n') + words.newVersion + QStringLiteral(": ") +
               facts.newInfo + QStringLiteral("\n\n") + facts.description;
    default:
        // The release's own description is read before anything is downloaded, whatever the
        // kind of update.
        return facts.description.isEmpty()
                   ? words.ucNewVersion
                   : words.ucNewVersion + QStringLiteral("\n\n") + facts.description;
    }
}

bool IsRichText(const QByteArray& bytes) {
    // The comparison is case-insensitive because only the input is upper-cased: "{\rtf1" matches,
    // while a text shorter than five bytes never does.
    return bytes.left(5).toUpper() == QByteArrayLiteral("{\\RTF");
}

QString InstalledFileName(const QString& downloadName) {
    // Both separators are handled, so "a/b\\Tool_new" gives "Tool_new" and then "Tool".
    QString name = downloadName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    name = name.section(QLatin1Char('?'), 0, 0); // an address's query is no part of the name
    // The suffix must end the name, so "App_NEW.exe" keeps it. The size test keeps a name that is
    // only "_NEW" from becoming empty.
    if (name.size() > 4 && name.endsWith(QLatin1String("_NEW"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

int SizedButtonWidth(int currentWidth, int textWidth) {
    // For example, width 80 with text 70 gives 86, while width 100 with text 50 stays 100.
    return std::max(currentWidth, textWidth + 16);
}

} // namespace selfupdate
