/*
 * Resolves folder tokens such as "{APP}" in control-file paths. DefaultPrefixFolders fills a
 * PrefixFolders from the environment. ConvertPrefix maps one token to its folder and normalises it
 * with NormalisePrefixFolder. ExpandPrefixes scans text for braced tokens and hands each one to a
 * converter, by default ConvertPrefix, while ToLocalPath turns Windows separators into "/".
 */
#include "selfupdate/core/Prefixes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <vector>

namespace selfupdate {
namespace {

QString FirstStandardLocation(QStandardPaths::StandardLocation location) {
    const QStringList found = QStandardPaths::standardLocations(location);
    // An empty list gives an empty folder, which ConvertPrefix later turns into ".".
    return found.isEmpty() ? QString() : QDir::toNativeSeparators(found.first());
}

QString ExecutableFolder() {
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath();
    }
    // Without an application object (command-line tools, tests) ask the kernel.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // symLinkTarget of /proc/self/exe is the executable's path, and absolutePath drops the file
    // name to leave its folder; without that link the folder is empty.
    return self.exists() ? QFileInfo(self.symLinkTarget()).absolutePath() : QString();
}

QString FirstCommonDataFolder() {
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // section takes the text before the first ":"; an unset variable, or one starting with ":",
    // falls back to the default.
    const QString first = dirs.section(QLatin1Char(':'), 0, 0);
    return first.isEmpty() ? QStringLiteral("/usr/local/share") : first;
}

} // namespace

PrefixError::PrefixError()
    : std::runtime_error("Could not find Application Data folder location.") {}

PrefixFolders DefaultPrefixFolders(const QString& tempFolder) {
    PrefixFolders f;
    f.win = QStringLiteral("/usr");
    f.sys = QStringLiteral("/usr/lib");
    f.sysWow64 = QStringLiteral("/usr/lib32");
    f.app = ExecutableFolder();
    f.tmp = tempFolder;
    f.doc = FirstStandardLocation(QStandardPaths::DocumentsLocation);
    f.programFiles = qEnvironmentVariable("ProgramFiles");
    f.localAppData = FirstStandardLocation(QStandardPaths::GenericDataLocation);
    f.roamingAppData = FirstStandardLocation(QStandardPaths::GenericConfigLocation);
    f.commonAppData = FirstCommonDataFolder();
    f.separator = QLatin1Char('/');
    return f;
}

QString NormalisePrefixFolder(const QString& folder, QChar separator) {
    QString s = folder;
    if (!s.isEmpty() && !s.endsWith(separator)) {
        s.append(separator);
    }
    // s[1] == ':' is the drive-letter test; more than three characters means more than a bare
    // drive root, so only a longer drive path loses the separator just added.
    if (s.size() > 3 && s[1] == QLatin1Char(':')) {
        s.chop(1);
    } else {
        s.append(QLatin1Char('.'));
    }
    return s;
}

QString ConvertPrefix(const QString& token, const PrefixFolders& folders) {
    // The token is compared upper-cased, so "app" and "App" both match APP; a token matching none
    // leaves folder empty and yields ".".
    const QString t = token.toUpper();
    QString folder;
    if (t == QLatin1String("WIN")) {
        folder = folders.win;
    } else if (t == QLatin1String("SYS")) {
        folder = folders.sys;
    } else if (t == QLatin1String("SYSWOW64")) {
        folder = folders.sysWow64;
    } else if (t == QLatin1String("APP")) {
        folder = folders.app;
    } else if (t == QLatin1String("TMP")) {
        folder = folders.tmp;
    } else if (t == QLatin1String("DOC")) {
        folder = folders.doc;
    } else if (t == QLatin1String("PF")) {
        folder = folders.programFiles;
    } else if (t == QLatin1String("LAD")) {
        folder = folders.localAppData;
    } else if (t == QLatin1String("ADR")) {
        if (folders.roamingAppData.isEmpty()) {
            // Only ADR refuses an empty folder; the exception passes out through ExpandPrefixes to
            // its caller.
            throw PrefixError();
        }
        folder = folders.roamingAppData;
    } else if (t == QLatin1String("APPDATA")) {
        folder = folders.commonAppData;
    }
    return NormalisePrefixFolder(folder, folders.separator);
}

QString ExpandPrefixes(const QString& text, const PrefixConverter& convert) {
    // Replacement text is scanned again before the rest of the input, as if it had been
    // written in place of its token. Work stays linear in the input: the number of
    // replacements is bounded, so a folder that names its own token cannot loop forever.
    struct Pending {
        QString text;
        qsizetype next = 0;
    };
    std::vector<Pending> input;
    input.push_back({text, 0});
    // The cap is one replacement per input character plus 1024; once it is spent, further tokens
    // are left as written without calling convert.
    qsizetype replacementsLeft = text.size() + 1024;

    QString out;
    out.reserve(text.size());
    // open and token live outside the stack, so a token begun at the end of a replacement
    // continues into the text below it.
    QString token; // "{..." while a brace is open
    bool open = false;
    while (!input.empty()) {
        Pending& top = input.back();
        if (top.next >= top.text.size()) {
            input.pop_back();
            continue;
        }
        const QChar c = top.text[top.next++];
        if (!open) {
            if (c == QLatin1Char('{')) {
                open = true;
                token = c;
            } else {
                out.append(c);
            }
            continue;
        }
        token.append(c);
        if (c != QLatin1Char('}')) {
            continue;
        }
        open = false;
        QString replacement;
        if (replacementsLeft > 0) {
            // The braces are stripped and the name upper-cased, so "{app}" passes "APP".
            replacement = convert(token.mid(1, token.size() - 2).toUpper());
        }
        if (replacement.isEmpty()) {
            out.append(token);
        } else {
            --replacementsLeft;
            // Pushing the replacement makes it the next text scanned, before the rest of the
            // input. While replacements last, the base mapping never leaves a closed token in
            // place, since ConvertPrefix never returns an empty text.
            input.push_back({replacement, 0});
        }
        token.clear();
    }
    if (open) {
        out.append(token); // a "{" never closed stays as written
    }
    return out;
}

QString ExpandPrefixes(const QString& text, const PrefixFolders& folders) {
    return ExpandPrefixes(
        text, [&folders](const QString& token) { return ConvertPrefix(token, folders); });
}

QString ToLocalPath(const QString& path) {
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return local;
}

} // namespace selfupdate
