// The update log: one process-wide log name and the append of one line.
#pragma once

#include <QString>

namespace selfupdate {

inline constexpr const char* kDefaultLogFileName = "WUPDATE.LOG";

// The process-wide log name ("WUPDATE.LOG" until set). Every engine's LogFileName setter
// calls SetProcessLogName; the last one wins. Safe from any thread.
void SetProcessLogName(const QString& name);
QString ProcessLogName();

// The folders the log location rules refer to.
struct LogFolders {
    QString documents;   // where a bare file name goes
    QString application; // what "{APP}" stands for
};
// This platform's: the XDG documents folder and the executable's folder.
LogFolders DefaultLogFolders();

// The file a log name refers to: a name without "\", "/" and ":" goes into the documents
// folder; "{APP}" (any case) becomes the application folder with a trailing separator; every
// run of separators ("\" and "/" alike) collapses to one, except a leading pair; finally
// "\" becomes "/" on this platform.
QString ResolveLogFilePath(const QString& logName, const LogFolders& folders);

// Appends line + CR LF in Windows-1252 to the file, creating missing folders and the file.
// Returns false when the line was lost (folder or file not writable); never throws.
bool AppendLogLine(const QString& filePath, const QString& line);

// The engine's AddToLog: appends to the process-wide log, whatever Logging says. A line that
// cannot be written is lost silently.
void AddToLog(const QString& line);
void AddToLog(const QString& line, const LogFolders& folders);

} // namespace selfupdate
