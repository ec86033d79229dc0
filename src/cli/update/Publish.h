// tessalune-update publish FOLDER BASEURL [--kind version|checksum|date] [--out FILE] [--crc32]
//                          [--sign KEYFILE] [--expires DAYS]
//
// Writes the update control file for a release folder that will be served at BASEURL: the
// update section (by the main executable's version record, checksum or date), the application
// section for the program's own executables, and one file section per file, taken by every
// installation older than the release. The executables are published under "_NEW" names
// (copies made beside them), which the companion updater puts in place under their installed
// names. Files of one installation found in the folder (settings, update state, logs,
// leftovers of an update) are never published.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace updatecli {

// The program's executable in a release folder; it stands for the installed version.
inline constexpr char kMainExecutable[] = "tessalune";
inline constexpr char kControlFileName[] = "TestWU.INF";

struct PublishOptions {
    enum class Kind { Version, Checksum, Date };
    QString folder;
    QString baseUrl;
    Kind kind = Kind::Version;
    QString out;           // empty: FOLDER/TestWU.INF
    bool useCrc32 = false; // the engine's UseCRC32 (off in the program): which checksum to write
    QString signKey;       // the publisher's secret key file; empty: an unsigned release
    int expiresDays = 0;   // days until the release expires; 0: it never does
};

// The arguments after "publish"; on failure nothing and the reason in *error.
std::optional<PublishOptions> ParsePublishArguments(const QStringList& arguments, QString* error);

// Publishes; returns 0 when the control file was written, 1 when the folder cannot be
// published, 2 for a usage error. Progress lines go to out, failures to err.
int RunPublish(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace updatecli
