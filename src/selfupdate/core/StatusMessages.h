// The engine's numbered status reports: templates, message texts and log lines.
#pragma once

#include <QDateTime>
#include <QString>

namespace selfupdate {

// Report ids used by several steps; the rest are used by number with their templates below.
namespace StatusId {
inline constexpr int Exec = 18;                  // argument is the whole text
inline constexpr int DownloadSizeMismatch = 908; // empty text
inline constexpr int DownloadUpdateFilePrompt = 909;
inline constexpr int DownloadUpdateFilesPrompt = 910;
inline constexpr int ShutdownPrompt = 911;
inline constexpr int EqualSourceAndTarget = 912;
inline constexpr int ZeroLengthSource = 914;
inline constexpr int Download = 915;
inline constexpr int HttpStatus = 916;
inline constexpr int FileNotFound = 917;
inline constexpr int CheckingConnection = 918;
inline constexpr int PromptNewConnection = 919;
inline constexpr int OpeningConnection = 920;
inline constexpr int FoundOpenConnection = 921;
inline constexpr int CannotOpenConnection = 922;
inline constexpr int ConnectToHost = 923;
inline constexpr int CannotConnectFtpHost = 924;
inline constexpr int ControlFileNotFound = 925;
inline constexpr int ControlFileFound = 926;
inline constexpr int InvalidSignature = 927;
inline constexpr int DateBasedUpdate = 928;
inline constexpr int NewVersionFound = 929;
inline constexpr int NoNewVersion = 930;
inline constexpr int ChecksumBasedUpdate = 931;
inline constexpr int SizeBasedUpdate = 932;
inline constexpr int VersionBasedUpdate = 933;
inline constexpr int VersionCheck = 944;
inline constexpr int CannotDownloadFile = 946;
inline constexpr int FinishedControlFile = 948;
inline constexpr int ClosedConnection = 949;
inline constexpr int DialupFailed = 953;
inline constexpr int ClosedFtpConnection = 954;
inline constexpr int AuthenticationCancelled = 956;
inline constexpr int WhatsNewNotAccepted = 938;
inline constexpr int ErrorDecompressing = 947;
inline constexpr int FailedToSpawnUpdater = 950;
inline constexpr int Spawn = 958;
inline constexpr int RestartInFolder = 959;
inline constexpr int ThreadedUpdateDone = 960;
inline constexpr int RestartAfterThreadedUpdate = 961;
inline constexpr int FoundApplicationComponent = 962;
inline constexpr int StartUpdateProcess = 963;
inline constexpr int UpdateCancelled = 964;
inline constexpr int ExtractCab = 965;
inline constexpr int OsVersion = 966;
inline constexpr int IeVersion = 967;
inline constexpr int StartUpdate = 968;
inline constexpr int Compiler = 969;
inline constexpr int InstalledIdes = 970;
inline constexpr int ProcessingFile = 971;
inline constexpr int CannotDeleteFile = 972;
inline constexpr int CannotRenameFile = 973;
inline constexpr int ChangeFtpDirectory = 974;
inline constexpr int CannotChangeFtpDirectory = 975;
inline constexpr int SystemError = 976;
inline constexpr int Downloading = 977;
inline constexpr int DownloadingCaption = 978;
inline constexpr int CheckVersions = 979;
inline constexpr int CannotConnectSftpHost = 980;
inline constexpr int SftpSession = 986; // argument is the whole text
// The program's own reports, above the engine's set.
inline constexpr int ReleaseSignatureRefused = 990;
inline constexpr int DigestMismatch = 991;
inline constexpr int ReleaseRefusedAfterSelfTest = 992;
} // namespace StatusId

// The English template of an id (909 ... 980, and the program's own 990 to 992), with at most
// one "%s"; empty for any other id, including 908.
QString StatusTemplate(int id);

// The message text of a report: ids 18 and 986 give the argument itself; otherwise the
// template with its "%s" replaced by the argument (a template without "%s" ignores it).
QString StatusMessage(int id, const QString& argument);

// "dd/mm/yyyy hh:nn:ss" of a local date-time, e.g. "21/04/2024 14:30:05".
QString LogTimestamp(const QDateTime& when);

// "[926] Update control file found (Status:3) (Error:0)": a log line without its date.
QString StatusLine(int id, const QString& message, int statusCode, int errorCode);

// The log line of a report: LogTimestamp(when) + " : " + StatusLine(...).
QString StatusLogLine(const QDateTime& when, int id, const QString& message, int statusCode,
                      int errorCode);

// The direct failure lines, written whatever Logging says.
QString UnableToDeleteLine(const QString& path); // "Unable to delete file " + path
QString UnableToRenameLine(const QString& temporaryPath, const QString& targetPath);

} // namespace selfupdate
