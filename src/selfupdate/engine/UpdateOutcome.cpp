/*
 * Turns the engine's download errors and numbered status reports into one UpdateResult, gives the
 * Portuguese reason a person reads for a result, and names a release for "ignore this version".
 * FailureOfDownload and FailureOfReport yield the failures the engine notes during a run, which
 * UpdateSequence later prefers over a step's generic answer. PortugueseReason is applied to the
 * final result only.
 */
#include "selfupdate/engine/UpdateOutcome.h"

#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/transport/Transport.h"

namespace selfupdate {

// Transfer, WriteFailed and Empty all become the general DownloadError. The trailing Failed is
// reached only for an error value that none of the cases here lists.
UpdateResult FailureOfDownload(DownloadError error) {
    switch (error) {
    case DownloadError::None:
        return UpdateResult::Success;
    case DownloadError::Cancelled:
        return UpdateResult::Cancelled;
    case DownloadError::ShortBody:
        return UpdateResult::ShortBody;
    case DownloadError::TooLarge:
        return UpdateResult::TooLarge;
    case DownloadError::DiskFull:
        return UpdateResult::DiskFull;
    case DownloadError::NotPlaced:
        return UpdateResult::NotPlaced;
    case DownloadError::Transfer:
    case DownloadError::WriteFailed:
    case DownloadError::Empty:
        return UpdateResult::DownloadError;
    }
    return UpdateResult::Failed;
}

// The id decides alone, except for SystemError, where errorCode is consulted. Any id not listed,
// including purely informational reports, gives Success, which callers take as "nothing to note".
UpdateResult FailureOfReport(int id, int errorCode) {
    switch (id) {
    case StatusId::DigestMismatch:
        return UpdateResult::DigestMismatch;
    case StatusId::ErrorDecompressing:
        return UpdateResult::InvalidArchive;
    case StatusId::DownloadSizeMismatch:
        return UpdateResult::ShortBody;
    case StatusId::SystemError:
        // Only the transport's file-size-exceeded code counts as a failure (TooLarge). Any other
        // system error is not treated as a failure of the update and gives Success.
        return errorCode == transport_code::kFileSizeExceeded ? UpdateResult::TooLarge
                                                              : UpdateResult::Success;
    case StatusId::CannotDownloadFile:
        return UpdateResult::DownloadError;
    case StatusId::CannotRenameFile:
    case StatusId::CannotDeleteFile:
        return UpdateResult::NotPlaced;
    case StatusId::FailedToSpawnUpdater:
        return UpdateResult::UpdaterNotStarted;
    case StatusId::UpdateCancelled:
        return UpdateResult::Cancelled;
    case StatusId::WhatsNewNotAccepted:
        return UpdateResult::Refused;
    default:
        return UpdateResult::Success;
    }
}

// Results that need nothing beyond "no" give an empty string. The trailing return covers a value
// outside the listed cases.
QString PortugueseReason(UpdateResult result) {
    switch (result) {
    case UpdateResult::Success:
    case UpdateResult::NoUpdate:
    case UpdateResult::Refused:
    case UpdateResult::NoControlFile:
    case UpdateResult::Failed:
        return {};
    case UpdateResult::Cancelled:
        return QStringLiteral("cancelado");
    case UpdateResult::DownloadError:
        return QStringLiteral("transferência falhada");
    case UpdateResult::ShortBody:
        return QStringLiteral("transferência incompleta");
    case UpdateResult::TooLarge:
        return QStringLiteral("ficheiro maior do que o anunciado");
    case UpdateResult::DiskFull:
        return QStringLiteral("disco cheio");
    case UpdateResult::DigestMismatch:
        return QStringLiteral("ficheiro alterado");
    case UpdateResult::InvalidArchive:
        return QStringLiteral("arquivo inválido");
    case UpdateResult::NotPlaced:
        return QStringLiteral("ficheiro não colocado");
    case UpdateResult::UpdaterNotStarted:
        return QStringLiteral("actualizador não iniciado");
    }
    return {};
}

QString DiskFullErrorText() {
    return QStringLiteral("No space left on device");
}

QString ReleaseFacts::releaseKey() const {
    // An empty newInfo falls back to newDate in ISO 8601 form. An invalid newDate then gives an
    // empty key, since QDateTime's toString of an invalid value is empty.
    return newInfo.isEmpty() ? newDate.toString(Qt::ISODate) : newInfo;
}

} // namespace selfupdate
