// Folder prefixes in control-file paths: "{APP}\data\tabela.dat" and the like.
#pragma once

#include <QChar>
#include <QString>
#include <functional>
#include <stdexcept>

namespace selfupdate {

// The folders the tokens stand for. The engine fills one (DefaultPrefixFolders gives this
// platform's), tests inject their own. An empty folder makes its token expand to ".".
struct PrefixFolders {
    QString win;            // WIN
    QString sys;            // SYS
    QString sysWow64;       // SYSWOW64
    QString app;            // APP: folder of the running executable
    QString tmp;            // TMP: the engine's temporary folder
    QString doc;            // DOC: the user's documents folder
    QString programFiles;   // PF: environment variable "ProgramFiles"
    QString localAppData;   // LAD: per-user, non-roaming application data
    QString roamingAppData; // ADR: per-user roaming application data; empty = unknown (error)
    QString commonAppData;  // APPDATA: application data common to all users
    // Separator appended by the normalisation: "\" on Windows, "/" elsewhere.
    QChar separator = QLatin1Char('/');
};

// This platform's folders; tempFolder is the engine's temporary folder (its WinTempDir).
// On Linux: WIN /usr, SYS /usr/lib, SYSWOW64 /usr/lib32, APP the executable's folder,
// DOC the XDG documents folder, PF $ProgramFiles, LAD the XDG data home, ADR the XDG
// config home, APPDATA the first entry of XDG_DATA_DIRS (/usr/local/share by default).
PrefixFolders DefaultPrefixFolders(const QString& tempFolder);

// Raised for ADR when the roaming application-data folder is unknown; what() is
// "Could not find Application Data folder location."
class PrefixError : public std::runtime_error {
public:
    PrefixError();
};

// Appends the separator when the folder is not empty and does not end in one; then drops
// that last character again when the text is longer than three characters and has ":" as
// its second, otherwise appends ".". "C:\Windows" stays, "C:\" gives "C:\.",
// "\\srv\share" gives "\\srv\share\.", "/usr" gives "/usr/.", "" gives ".".
QString NormalisePrefixFolder(const QString& folder, QChar separator);

// The base token mapping: token (upper-cased, without braces) to its normalised folder;
// an unknown token gives ".". Throws PrefixError for ADR with an unknown folder.
QString ConvertPrefix(const QString& token, const PrefixFolders& folders);

// Maps an upper-cased token without braces to its replacement text (empty: leave the token
// as written). The engine passes its virtual ConvertPrefix here.
using PrefixConverter = std::function<QString(const QString& token)>;

// Replaces every "{token}" left to right by convert(upper-cased token), rescanning inserted
// text. A "{" inside an open token belongs to the token; an unmatched "}" and an unclosed
// "{" stay as written. The engine's OnConvertPrefix hook runs before this call.
QString ExpandPrefixes(const QString& text, const PrefixConverter& convert);
// The same with the base mapping.
QString ExpandPrefixes(const QString& text, const PrefixFolders& folders);

// Control files write Windows separators; on this platform every "\" becomes "/".
QString ToLocalPath(const QString& path);

} // namespace selfupdate
