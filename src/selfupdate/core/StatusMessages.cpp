/*
 * Builds the texts and log lines of numbered status reports. StatusTemplate finds an id's English
 * template, first in the program's own short table and then in the engine's contiguous table
 * indexed from 909. StatusMessage fills the template's single "%s", and StatusLine and
 * StatusLogLine wrap a message with its id, codes and a timestamp. No state is kept: every call
 * works only from the constant tables and its arguments.
 */
#include "selfupdate/core/StatusMessages.h"

#include <array>

namespace selfupdate {
namespace {

// The id of kTemplates[0]; an id maps to the entry at id minus this value.
constexpr int kFirstTemplateId = 909;

// Templates of ids 909 ... 980, in order.
constexpr std::array<const char*, 72> kTemplates = {
    "Download update file : ",                           // 909
    "Download update files ?",                           // 910
    "Shutdown application to update executable files ?", // 911
    "Equal source and target files : %s",                // 912
    "File not found : %s",                               // 913
    "Zero length source file : %s",                      // 914
    "Download : %s",                                     // 915
    "Http status : %s",                                  // 916
    "File not found : %s",                               // 917
    "Checking for Internet connection",                  // 918
    "Prompt to open new Internet connection",            // 919
    "Opening Internet connection",                       // 920
    "Found open Internet connection",                    // 921
    "Cannot open Internet connection",                   // 922
    "Connect to host : %s",                              // 923
    "Cannot connect to FTP host : %s",                   // 924
    "Update control file not found",                     // 925
    "Update control file found",                         // 926
    "Invalid signature in update control file",          // 927
    "Date based update found",                           // 928
    "New version found : %s",                            // 929
    "No new version found",                              // 930
    "Checksum based update found",                       // 931
    "File size based update found",                      // 932
    "Version based update found",                        // 933
    "Found message instruction",                         // 934
    "Found HTML dialog instruction",                     // 935
    "Found query instruction",                           // 936
    "Found whatsnew instruction",                        // 937
    "Whatsnew not accepted",                             // 938
    "Found license agreement instruction",               // 939
    "License agreement not accepted",                    // 940
    "Found URL redirection instruction",                 // 941
    "Found URL show instruction",                        // 942
    "Found file update instruction",                     // 943
    "Version check : %s",                                // 944
    "Download update : %s",                              // 945
    "Cannot download update file : %s",                  // 946
    "Error decompressing CAB file : %s",                 // 947
    "Finished processing update control file",           // 948
    "Closed Internet connection",                        // 949
    "Failed to spawn updater process : %s",              // 950
    "Cannot connect to server for post",                 // 951
    "Cannot access resource for post",                   // 952
    "Dialup failed",                                     // 953
    "Closed FTP connection",                             // 954
    "Disconnect dialup",                                 // 955
    "Authentication cancelled",                          // 956
    "Authentication failed",                             // 957
    "Spawn %s",                                          // 958
    "Restart app in directory : %s",                     // 959
    "Threaded update execution done",                    // 960
    "Restart after threaded update",                     // 961
    "Found application component : %s",                  // 962
    "Start update process with version : %s",            // 963
    "Update process cancelled",                          // 964
    "Extract CAB file : %s",                             // 965
    "OS version : %s",                                   // 966
    "IE version : %s",                                   // 967
    "Start update : %s ---------------------------",     // 968
    "Compiler : %s",                                     // 969
    "Installed IDEs : %s",                               // 970
    "Processing file : %s",                              // 971
    "Cannot delete file : %s",                           // 972
    "Cannot rename file : %s",                           // 973
    "Change FTP directory to : %s",                      // 974
    "Cannot change FTP directory to : %s",               // 975
    "System error : %s",                                 // 976
    "Downloading : %s",                                  // 977
    "Downloading...",                                    // 978
    "Check versions",                                    // 979
    "Cannot connect to SFTP host : %s",                  // 980
};

// Reports of this program's own, beyond the engine's numbered set: signed releases and
// releases refused after a failed self-test.
struct OwnTemplate {
    int id;
    const char* text;
};
// Searched by a linear scan before the numbered range, so these ids need not follow on from it.
constexpr std::array<OwnTemplate, 3> kOwnTemplates = {{
    {StatusId::ReleaseSignatureRefused, "Release signature refused : %s"},
    {StatusId::DigestMismatch, "Downloaded file does not match its signed digest : %s"},
    {StatusId::ReleaseRefusedAfterSelfTest, "Release refused after a failed self-test : %s"},
}};

} // namespace

QString StatusTemplate(int id) {
    for (const OwnTemplate& own : kOwnTemplates) {
        if (own.id == id) {
            return QString::fromLatin1(own.text);
        }
    }
    // Id 926 gives index 17, "Update control file found"; 908 gives -1 and 981 gives 72, both out
    // of range and so empty.
    const int index = id - kFirstTemplateId;
    if (index < 0 || index >= static_cast<int>(kTemplates.size())) {
        return {};
    }
    return QString::fromLatin1(kTemplates[static_cast<std::size_t>(index)]);
}

QString StatusMessage(int id, const QString& argument) {
    // These two ids take the argument as their whole text; StatusTemplate has no template for them
    // and would return empty.
    if (id == StatusId::Exec || id == StatusId::SftpSession) {
        return argument;
    }
    QString text = StatusTemplate(id);
    // Only the first "%s" is filled. Id 929 with "2.1" gives "New version found : 2.1", and an id
    // without a template gives an empty message whatever the argument.
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0) {
        text.replace(at, 2, argument); // the argument itself is never scanned for "%s"
    }
    return text;
}

QString LogTimestamp(const QDateTime& when) {
    // HH is the 24-hour clock and MM the month; the time is written as when holds it, with no
    // conversion here.
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString StatusLine(int id, const QString& message, int statusCode, int errorCode) {
    // All four values go through one multi-argument arg call, so a "%1" inside message is not
    // substituted again. Id 916 with message "Http status : 404", status 2 and error 404 gives
    // "[916] Http status : 404 (Status:2) (Error:404)".
    return QStringLiteral("[%1] %2 (Status:%3) (Error:%4)")
        .arg(QString::number(id), message, QString::number(statusCode), QString::number(errorCode));
}

QString StatusLogLine(const QDateTime& when, int id, const QString& message, int statusCode,
                      int errorCode) {
    // Timestamp and line are joined by " : ", so the log line starts with the date and time, then
    // the bracketed id.
    return LogTimestamp(when) + QStringLiteral(" : ") +
           StatusLine(id, message, statusCode, errorCode);
}

QString UnableToDeleteLine(const QString& path) {
    // The path is appended as given, with no quoting.
    return QStringLiteral("Unable to delete file ") + path;
}

QString UnableToRenameLine(const QString& temporaryPath, const QString& targetPath) {
    // The temporary path comes first, then " to " and the target path.
    return QStringLiteral("Unable to rename file ") + temporaryPath + QStringLiteral(" to ") +
           targetPath;
}

} // namespace selfupdate
