// Fetching one file: over a connection's transport (HTTP(S), FTP) or as a local copy. Every
// download lands in a "WUPD" temporary file beside its target and replaces the target by one
// rename only when complete, so an interrupted transfer never leaves a partial target behind.
// The transport's calls run on the transfer thread; notifications, reports and handlers run
// here, on the engine's thread.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/download/DownloadFile.h"
#include "selfupdate/download/TempFiles.h"
#include "selfupdate/engine/PersonInterface.h"
#include "selfupdate/engine/ScopedValue.h"
#include "selfupdate/engine/TransferThread.h"
#include "selfupdate/engine/TransportFactory.h"
#include "selfupdate/engine/UpdateOutcome.h"
#include "selfupdate/transport/LocalFileTransport.h"
#include "selfupdate/transport/Transport.h"
#include "selfupdate/transport/UrlText.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <mutex>
#include <utility>

namespace selfupdate {

namespace {

bool TargetNamesAFile(const QString& tgt) {
    // True only for a non-empty target whose last character is neither '/' nor '\\'. The
    // local-copy branch of Fetch uses it to decide whether the target is already the file to write
    // or a folder that still needs the URL's file name appended.
    return !tgt.isEmpty() && !tgt.endsWith(QLatin1Char('/')) && !tgt.endsWith(QLatin1Char('\\'));
}

// The path with symbolic links resolved; for a file that does not exist yet, its folder's.
QString CanonicalPath(const QString& path) {
    // QFileInfo::canonicalFilePath() is empty when the file does not exist, so an empty result is
    // what selects the folder fallback below.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // If the folder is missing as well, the plain absolute path comes back unresolved. Two paths
    // that differ only through links can then no longer be matched.
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

// Makes a transfer's stop token the one Cancel() reaches, for the life of the transfer. Set and
// cleared under the engine's lock, so a Cancel() from another thread either reaches the token
// while it lives or finds none.
class ActiveStop {
public:
    // Remembers whatever token the slot held before. A transfer started inside another one
    // therefore hands the slot back, rather than leaving it empty, when it ends.
    ActiveStop(StopToken*& slot, std::mutex& mutex, StopToken& stop) : slot_(slot), mutex_(mutex) {
        const std::lock_guard lock(mutex_);
        previous_ = std::exchange(slot_, &stop);
    }
    ~ActiveStop() {
        const std::lock_guard lock(mutex_);
        // Restores the previous token under the same lock Cancel() takes. Cancel() can therefore
        // never call requestStop() on a token whose stack frame has already gone.
        slot_ = previous_;
    }
    ActiveStop(const ActiveStop&) = delete;
    ActiveStop& operator=(const ActiveStop&) = delete;

private:
    // A reference to the engine's own slot (m_activeStop), not a copy, so Cancel() and
    // TransferRunning() see the change.
    StopToken*& slot_;
    std::mutex& mutex_;
    StopToken* previous_ = nullptr;
};

} // namespace

// A read's result together with whether it ended as a cancel. Both FinishDownload and CopyLocal
// need to tell those two cases apart.
struct TUpdateEngine::ReadOutcome {
    ReadResult read;
    bool cancelled = false;
};

// Keeps only the first failure. Later failures are dropped until m_failure is set back to Success
// elsewhere.
void TUpdateEngine::NoteFailure(UpdateResult failure) {
    if (m_failure == UpdateResult::Success)
        m_failure = failure;
}

// The handler may rewrite the name through its reference. Fetch, GetControlFile and FetchTextFile
// each call this again for the same URL to rebuild the local path, so the handler must give the
// same answer every time.
QString TUpdateEngine::URLtoFile(const QString& url) {
    QString name = FileNameOfUrl(url);
    if (OnFileNameFromURL)
        OnFileNameFromURL(this, url, name);
    return name;
}

QString TUpdateEngine::URLToDomain(const QString& url) {
    return DomainOfUrl(url);
}

QString TUpdateEngine::MakeProxyUrl(const QString& url, const QString& proxyuser,
                                    const QString& proxypwd) {
    return ProxyUrl(url, proxyuser, proxypwd);
}

QString TUpdateEngine::LoggedUrl(const QString& url) const {
    // With HideURLInLogFile set, status reports carry only the file name and never the full
    // address.
    return HideURLInLogFile ? FileNameOfUrl(url) : url;
}

void TUpdateEngine::Cancel() {
    // The flag is set before taking the lock and even when no transfer runs. The next progress
    // notification starts from it (see ReadWithProgress), and FinishDownload never clears it.
    m_cancelled = true;
    const std::lock_guard lock(m_stopMutex);
    // The token is reached only under m_stopMutex. ActiveStop clears the slot under the same mutex
    // before the token is destroyed.
    if (m_activeStop)
        m_activeStop->requestStop();
}

bool TUpdateEngine::TransferRunning() const {
    const std::lock_guard lock(m_stopMutex);
    return m_activeStop != nullptr;
}

void TUpdateEngine::DoFileProgress(const QString& FileName, long Pos, long Size) {
    if (m_person)
        m_person->ShowFileProgress(FileName, Pos, Size);
    if (OnFileProgress)
        OnFileProgress(this, FileName, Pos, Size);
}

void TUpdateEngine::DoProgressCancel(bool& cancel) {
    if (OnProgressCancel)
        OnProgressCancel(this, cancel);
    if (cancel)
        ReportStatus(StatusId::UpdateCancelled, {}, 0, 0);
}

void TUpdateEngine::RunTransportCall(const std::function<void(const CallLimits&)>& call) {
    // Declaration order matters. Destruction runs thread, then active, then stop, so the slot is
    // emptied while the token still exists.
    StopToken stop;
    const ActiveStop active(m_activeStop, m_stopMutex, stop); // what Cancel() reaches
    const CallLimits limits{&stop, m_deadline};
    TransferThread thread(stop);
    thread.run([&] { call(limits); });
}

TUpdateEngine::ReadOutcome TUpdateEngine::ReadWithProgress(Transport& transport, DownloadFile& file,
                                                           const QString& name, std::int64_t total,
                                                           std::int64_t block, std::int64_t limit) {
    StopToken stop;
    const ActiveStop active(m_activeStop, m_stopMutex, stop); // what Cancel() reaches
    const CallLimits limits{&stop, m_deadline};
    TransferThread thread(stop);
    // The written-byte callback captures the thread by reference. It is reset to an empty one at
    // 152, before the thread object goes out of scope.
    file.onWritten([&thread](std::int64_t count) { thread.advance(count); });
    // An unknown or negative total is shown to progress displays as 0.
    const long shownTotal = static_cast<long>(total > 0 ? total : 0);
    ReadResult read;
    const bool stoppedByHandler =
        thread.run([&] { read = transport.read(file, limit, limits); }, block,
                   [&](std::int64_t position) {
                       DoFileProgress(name, static_cast<long>(position), shownTotal);
                       // Starts from m_cancelled, so a Cancel() from another thread turns into a
                       // stop even when no OnProgressCancel handler is set.
                       bool cancel = m_cancelled;
                       DoProgressCancel(cancel);
                       return cancel;
                   });
    file.onWritten({});
    // A stop asked from outside the notifications (Cancel(), a closed connection) is a cancel.
    return {read, stoppedByHandler || (stop.stopRequested() && m_cancelled)};
}

bool TUpdateEngine::AskCredentials(const QString& domain) {
    // Copies of the credentials go to the dialog. Cancelling leaves UserID and Password untouched;
    // only an accepted dialog writes them back.
    QString user = UserID;
    QString password = Password;
    if (!LoginDialog(QStringLiteral("Connect to ") + domain, user, password)) {
        ReportStatus(StatusId::AuthenticationCancelled, {}, 0, 0);
        return false;
    }
    UserID = user;
    Password = password;
    return true;
}

bool TUpdateEngine::URLGetFile(void* hfile, const QString& url, const QString& tgt,
                               bool uncompress) {
    // Passes -1 as the size limit, the same value CopyLocalFile passes for local copies.
    return Download({hfile, url, tgt, -1, uncompress}).arrived();
}

DownloadOutcome TUpdateEngine::Download(const DownloadRequest& request) {
    // Only Download records the failure in m_failure. Callers that use Fetch directly, such as
    // GetControlFile and FetchTextFile, leave the engine's failure as it was.
    DownloadOutcome outcome = Fetch(request);
    if (!outcome.arrived())
        NoteFailure(FailureOfDownload(outcome.error));
    return outcome;
}

DownloadOutcome TUpdateEngine::Fetch(const DownloadRequest& request) {
    const QString& url = request.url;
    const QString& tgt = request.target;
    // tgt is concatenated with the URL's file name without inserting a separator, so the caller
    // must pass a folder that already ends in one.
    const QString target = tgt + URLtoFile(url);
    ReportStatus(StatusId::Download, LoggedUrl(url), 0, 3);

    if (OnBeforeUrlToFile) {
        bool handled = false;
        bool success = false;
        bool uncompress = request.uncompress;
        OnBeforeUrlToFile(request.connection, url, tgt, uncompress, handled, success);
        // The handler's answer counts only when it claims the file and the file really exists.
        // Otherwise the normal transfer below runs as if no handler were set. The success flag
        // sets the error, but placed is filled either way.
        if (handled && QFileInfo::exists(target)) {
            CustomProcess(target);
            RunUnpacking(target, tgt, uncompress, true);
            DownloadOutcome provided;
            provided.error = success ? DownloadError::None : DownloadError::Transfer;
            provided.placed = target;
            return provided;
        }
    }

    // A handler running during a transfer (between its blocks) cannot start another one on the
    // same engine: the connection is busy.
    if (TransferRunning()) {
        SetLastError({transport_code::kAbortedByCallback,
                      QStringLiteral("Another transfer of this engine is running")});
        return FetchWithoutHandle(url);
    }

    // Local update types copy instead of transferring. When tgt already names a file it is used as
    // is; otherwise the URL's file name is appended.
    if (TraitsOf(UpdateType).local) {
        const QString localTarget = TargetNamesAFile(tgt) ? tgt : tgt + URLtoFile(url);
        DownloadOutcome copied = CopyLocal(url, localTarget, request.sizeLimit);
        if (!copied.arrived())
            return copied;
        CustomProcess(localTarget);
        RunUnpacking(localTarget, tgt, request.uncompress, true);
        return copied;
    }

    if (!AddressSchemeAccepted(url)) {
        SetLastError(
            {transport_code::kUnsupportedProtocol, QStringLiteral("Unsupported protocol")});
        return FetchWithoutHandle(url);
    }
    return FetchRemote(request, MakeProxyUrl(url, ProxyUserID, ProxyPassword), target);
}

DownloadOutcome TUpdateEngine::FetchWithoutHandle(const QString& url) {
    // Every refusal by this path counts as an error, is reported as file-not-found and yields a
    // Transfer failure with nothing placed.
    Error();
    ReportStatus(StatusId::FileNotFound, url, 1, 2);
    return {DownloadError::Transfer, {}, {}, 0};
}

DownloadOutcome TUpdateEngine::FetchRemote(const DownloadRequest& request, const QString& address,
                                           const QString& target) {
    const QString& url = request.url;
    const DownloadOutcome refused{DownloadError::Transfer, {}, {}, 0};
    // The local copy keeps the transport alive even if a handler replaces or drops m_transport
    // while a call is under way.
    const std::shared_ptr<Transport> transport = m_transport; // outlives a close by a handler
    if (!request.connection || !transport || (transport->traits().session && !m_sessionOpen))
        return FetchWithoutHandle(url);
    const TransportTraits traits = transport->traits();

    // With waAlways and incomplete credentials, the user is asked before any request is sent. A
    // cancelled dialog refuses the download without going through FetchWithoutHandle.
    if (traits.httpAnswers && Authenticate == waAlways &&
        (UserID.isEmpty() || Password.isEmpty()) && !AskCredentials(URLToDomain(address)))
        return refused;

    std::int64_t total = -1;
    if (traits.session) {
        // The folder is set once per session, unless the transport needs it set again for each
        // file.
        if (!FTPDirectory.isEmpty() && (!m_folderSet || traits.folderEachFile)) {
            const QString folder = ExpandPrefixes(FTPDirectory);
            ReportStatus(StatusId::ChangeFtpDirectory, folder, 0, 3);
            TransportError changed;
            RunTransportCall(
                [&](const CallLimits& limits) { changed = transport->setFolder(folder, limits); });
            SetLastError(changed);
            if (changed.failed()) {
                ReportStatus(StatusId::CannotChangeFtpDirectory, folder, 8, 3);
                return refused;
            }
            // Remembered so later files on the same session skip the folder change.
            m_folderSet = true;
        }
        TransportError sized;
        RunTransportCall([&](const CallLimits& limits) {
            sized = transport->remoteSize(address, total, limits);
        });
        SetLastError(sized);
        // For transports where a size query finds the file, a failed query means the file is
        // missing. For the others it is only reported, and total stays -1.
        if (sized.failed() && traits.sizeFindsFile)
            return FetchWithoutHandle(url);
        if (sized.failed())
            ReportStatus(StatusId::ControlFileNotFound, {}, sized.code, 11);
    }

    OpenResult opened;
    // The loop repeats only after a 401 under waAuto with newly entered credentials. Headers are
    // rebuilt on each pass so the new credentials are sent; every other outcome breaks or returns.
    for (;;) {
        OpenRequest open;
        open.address = address;
        if (traits.httpAnswers) {
            open.headers = {"Pragma: no-cache", "Cache-Control: no-cache"};
            if (!UserID.isEmpty() || !Password.isEmpty())
                open.headers.append("Authorization: Basic " + BasicCredentials(UserID, Password));
        }
        RunTransportCall([&](const CallLimits& limits) { opened = transport->open(open, limits); });
        if (opened.error.failed()) {
            SetLastError(opened.error);
            if (traits.session)
                ReportStatus(StatusId::CannotDownloadFile, url, opened.error.code, 13);
            return FetchWithoutHandle(url);
        }
        // Non-HTTP transports accept any successful open. HTTP accepts statuses below 300. For
        // example, a 404 closes the connection, reports the status and refuses; a 401 under waAuto
        // asks again.
        if (!traits.httpAnswers || opened.status < 300)
            break;
        transport->close();
        if (opened.status == 401 && Authenticate == waAuto) {
            if (!AskCredentials(URLToDomain(address)))
                return refused;
            continue;
        }
        ReportStatus(StatusId::HttpStatus, QString::number(opened.status),
                     static_cast<int>(opened.status), 6);
        return refused;
    }
    // Session transports took the size from remoteSize above; the others take it from the open
    // answer.
    if (!traits.session)
        total = opened.size;

    // The temporary file is created in the target's own folder, so placing it is a rename within
    // that folder.
    DownloadFile file(QFileInfo(target).absolutePath());
    ReadOutcome read;
    // A temporary file that cannot be created is recorded as a write error in the read result.
    // FinishDownload then handles it like any failed read.
    if (!file.create()) {
        read.read.error = {transport_code::kWriteError,
                           QStringLiteral("Cannot create a temporary file in ") +
                               QFileInfo(target).absolutePath()};
    } else {
        read = ReadWithProgress(*transport, file, target, total, traits.block, request.sizeLimit);
    }
    transport->close();
    return FinishDownload(file, read, total, traits, target, address, request);
}

namespace {

// Why a transfer that ended with an error did not arrive.
DownloadError ErrorOfRead(const ReadResult& read, const WrittenBytes& written) {
    // A full disk is checked before a generic write failure, and both are checked before transport
    // codes. A failed write wins even when the transport also reported an error.
    if (written.outOfRoom())
        return DownloadError::DiskFull;
    if (written.writeFailed())
        return DownloadError::WriteFailed;
    if (read.error.code == transport_code::kPartialFile)
        return DownloadError::ShortBody;
    if (read.error.code == transport_code::kFileSizeExceeded)
        return DownloadError::TooLarge;
    return DownloadError::Transfer;
}

} // namespace

DownloadOutcome TUpdateEngine::FinishDownload(DownloadFile& file, const ReadOutcome& ended,
                                              std::int64_t total, const TransportTraits& traits,
                                              const QString& target, const QString& address,
                                              const DownloadRequest& request) {
    // The file is closed before its written count and hash are read and before it is renamed.
    file.closeFile();
    const ReadResult& read = ended.read;
    const bool cancelled = ended.cancelled;
    if (cancelled)
        m_cancelled = true; // a Cancel() from another thread is never undone here
    const WrittenBytes written = file.written();
    // The outcome carries the written byte count and hash even when the download then fails.
    DownloadOutcome outcome{DownloadError::None, {}, written.sha256, written.count};
    const bool shortBody = read.error.code == transport_code::kPartialFile;
    // A cancel sets no last error and calls no Error(); it is only marked as Cancelled at 363.
    if (!cancelled && (read.error.failed() || written.writeFailed())) {
        outcome.error = ErrorOfRead(read, written);
        // A full disk is said as such, whatever the transport made of the failed write; a body
        // shorter than its announced length has a report of its own.
        if (outcome.error == DownloadError::DiskFull) {
            SetLastError({transport_code::kWriteError, DiskFullErrorText()});
            Error();
        } else if (read.error.failed() && !(traits.httpAnswers && shortBody && total > 0)) {
            SetLastError(read.error);
            Error();
        }
    }
    // Example: an announced total of 1000 with 600 bytes written and no error becomes ShortBody
    // and reports DownloadSizeMismatch. A full disk is excluded because it was already reported as
    // such.
    if (traits.httpAnswers && total > 0 && written.count != total &&
        (cancelled || !read.error.failed() || shortBody) && !written.outOfRoom()) {
        outcome.error = DownloadError::ShortBody;
        ReportStatus(StatusId::DownloadSizeMismatch, address, 10, 20);
    }
    if (cancelled)
        outcome.error = DownloadError::Cancelled;
    // Any outcome that did not arrive removes its temporary file. A removal that fails is only
    // logged.
    if (!outcome.arrived()) {
        const QString temp = file.tempPath();
        if (!file.discard())
            AddToLog(UnableToDeleteLine(temp));
        return outcome;
    }

    // An empty body is still placed, which leaves an empty target file. That is why GetControlFile
    // deletes a placed file after a failure.
    if (written.count == 0)
        outcome.error = DownloadError::Empty;
    if (!IsReplaceableTarget(target)) {
        outcome.error = DownloadError::NotPlaced;
        ReportStatus(StatusId::CannotDeleteFile, target, 6, 19);
        AddToLog(UnableToDeleteLine(target));
    }
    const QString temp = file.tempPath();
    if (file.placeAt(target)) {
        outcome.placed = target;
    } else {
        outcome.error = DownloadError::NotPlaced;
        ReportStatus(StatusId::CannotRenameFile, temp + QStringLiteral(" to ") + target, 7, 19);
        AddToLog(UnableToRenameLine(temp, target));
        // The download could not be placed; keep no stray temporary file behind.
        if (!file.discard())
            AddToLog(UnableToDeleteLine(temp));
    }
    CustomProcess(target);
    RunUnpacking(target, request.target, request.uncompress, false);
    return outcome;
}

// Uses no size limit (-1) and keeps only whether the copy arrived.
bool TUpdateEngine::CopyLocalFile(const QString& source, const QString& target) {
    return CopyLocal(source, target, -1).arrived();
}

DownloadOutcome TUpdateEngine::CopyLocal(const QString& source, const QString& target,
                                         std::int64_t sizeLimit) {
    // Starts as a Transfer failure; only the end of a fully successful copy changes it.
    DownloadOutcome outcome{DownloadError::Transfer, {}, {}, 0};
    // Compared with links resolved: a target reached through a symbolic link is still the
    // source, and copying onto it would destroy it.
    if (source == target || CanonicalPath(source) == CanonicalPath(target)) {
        ReportStatus(StatusId::EqualSourceAndTarget, source, 3, 10);
        return outcome;
    }
    LocalFileTransport local;
    OpenResult opened;
    RunTransportCall([&](const CallLimits& limits) { opened = local.open({source, {}}, limits); });
    if (opened.error.failed()) {
        // Any failure to open the source is reported as a zero-length source.
        ReportStatus(StatusId::ZeroLengthSource, source, 2, 10);
        return outcome;
    }

    DownloadFile file(QFileInfo(target).absolutePath());
    ReadOutcome ended;
    if (!file.create())
        ended.read.error = {transport_code::kWriteError,
                            QStringLiteral("Cannot create a temporary file in ") +
                                QFileInfo(target).absolutePath()};
    else
        ended = ReadWithProgress(local, file, source, opened.size, local.traits().block, sizeLimit);
    local.close();
    file.closeFile();
    // As with downloads, a cancel here stays set on the engine.
    if (ended.cancelled)
        m_cancelled = true;
    const WrittenBytes written = file.written();
    outcome.bytes = written.count;

    // A cancel wins over any error in choosing the result and, as in FinishDownload, sets no last
    // error.
    if (ended.cancelled || ended.read.error.failed() || written.writeFailed()) {
        outcome.error =
            ended.cancelled ? DownloadError::Cancelled : ErrorOfRead(ended.read, written);
        if (outcome.error == DownloadError::DiskFull) {
            SetLastError({transport_code::kWriteError, DiskFullErrorText()});
            Error();
        } else if (!ended.cancelled && ended.read.error.failed()) {
            SetLastError(ended.read.error);
            Error();
        }
        const QString temp = file.tempPath();
        if (!file.discard())
            ReportStatus(StatusId::CannotDeleteFile,
                         QStringLiteral("Delete error %1 for %2").arg(errno).arg(temp), 6, 19);
        return outcome;
    }
    if (!IsReplaceableTarget(target)) {
        ReportStatus(StatusId::CannotDeleteFile,
                     QStringLiteral("Delete error %1 for %2").arg(EISDIR).arg(target), 6, 19);
        AddToLog(UnableToDeleteLine(target));
        outcome.error = DownloadError::NotPlaced;
        return outcome;
    }
    const QString temp = file.tempPath();
    // A failed rename reports the errno of the rename and discards the temporary copy.
    if (!file.placeAt(target)) {
        ReportStatus(StatusId::CannotRenameFile,
                     QStringLiteral("Rename file error %1 for %2").arg(errno).arg(temp), 7, 19);
        // A copy that did not arrive is a failure, and its temporary file must not linger.
        file.discard();
        outcome.error = DownloadError::NotPlaced;
        return outcome;
    }
    outcome.error = DownloadError::None;
    outcome.placed = target;
    // The hash is filled only on success, while the byte count is already set at 429 for every
    // path past the open.
    outcome.sha256 = written.sha256;
    return outcome;
}

} // namespace selfupdate
