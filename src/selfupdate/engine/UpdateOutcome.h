// What came of an update step or of a whole run, as one value: the conductor (UpdateSequence)
// returns it, and the wizard, the start-up check and the command line act on it instead of
// reading the engine's fields one by one.
#pragma once

#include "selfupdate/download/DownloadFile.h"

#include <QDateTime>
#include <QString>

namespace selfupdate {

enum class UpdateResult {
    Success,   // a check found a newer release; a step or an update went through
    NoUpdate,  // nothing newer on the server
    Refused,   // the person (or a handler) said no
    Cancelled, // Cancel(), or the cancel query
    NoControlFile,
    DownloadError,
    ShortBody,
    TooLarge,
    DiskFull,
    DigestMismatch,
    InvalidArchive,
    NotPlaced,
    UpdaterNotStarted,
    Failed, // a step stopped for a reason of its own (its report says which)
};

// The failure of an update that a download's error stands for.
UpdateResult FailureOfDownload(DownloadError error);

// The failure a status report of the engine stands for; Success when it is none.
UpdateResult FailureOfReport(int id, int errorCode);

// The engine's English text of a download that found no room: the log's "System error : ..."
// report, and what PortugueseUpdateError translates for a window.
QString DiskFullErrorText();

// What a person reads after "actualizado: não (...)": empty when there is nothing more to say
// than no (no update, refused, a control file that could not be read or was refused: its
// report says why).
QString PortugueseReason(UpdateResult result);

// The steps of an update, in their order.
enum class UpdateStep {
    Connect,
    Login,
    ControlFile,
    CompareVersions,
    Ask,           // the control file's instructions before the download, its question included
    FileList,      // which files the release has, and which of them this installation needs
    Download,      // download, verify and place
    AfterDownload, // the instructions after the download
    Update,        // the engine's whole update run (DoUpdate), from a check that found a release
    Restart,       // the hand-over to upd and the restart
    Disconnect,
};

struct StepOutcome {
    UpdateStep step = UpdateStep::Connect;
    UpdateResult result = UpdateResult::Success;
    // The engine's own answer (its return value), for a caller that needs the detail.
    int value = 0;

    bool succeeded() const { return result == UpdateResult::Success; }
};

// The release a check found, for the windows that tell the person about it.
struct ReleaseFacts {
    int kind = 7; // DoVersionCheck's answer (TUpdateKind); ukNoNewVersion until it answers
    QDateTime curDate;
    QDateTime newDate;
    QString curInfo;
    QString newInfo;
    QString description;
    // What names the release for "Ignorar esta versão": its version, or the date of a release
    // announced by date only.
    QString releaseKey() const;
};

struct UpdateOutcome {
    UpdateResult result = UpdateResult::Failed;
    ReleaseFacts release;
    // The update placed components that upd still has to put in place.
    bool componentsHandedOver = false;

    bool succeeded() const { return result == UpdateResult::Success; }
};

} // namespace selfupdate
