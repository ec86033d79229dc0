// Fetching one file: over HTTP(S) and FTP through the Internet handle, or as a local copy.
// Every download lands in a "WUPD" temporary file first and replaces its target only when
// complete, so an interrupted transfer never leaves a partial target behind.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/transport/CurlSession.h"
#include "selfupdate/gui/ProgressForm.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/download/TempFiles.h"
#include "selfupdate/engine/TransferScope.h"
#include "selfupdate/transport/UrlText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <cerrno>
#include <unistd.h>

namespace selfupdate {

namespace {

constexpr qint64 kNetworkBlock = 4096;
constexpr qint64 kLocalBlock = 32768;

void PumpEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool TargetNamesAFile(const QString& tgt) {
    return !tgt.isEmpty() && !tgt.endsWith(QLatin1Char('/')) && !tgt.endsWith(QLatin1Char('\\'));
}

} // namespace

// The block loop shared by the network transports: it receives the transport's chunks, cuts
// them into 4096-byte blocks and gives each block the event pump, the temporary file, the
// progress notification and the cancel query.
class NetworkDownload {
public:
    NetworkDownload(TUpdateEngine& engine, QString target, QString tempFolder)
        : engine_(engine), target_(std::move(target)), tempFolder_(std::move(tempFolder)),
          cancelAnswer_(engine.Cancelled()) {}

    ~NetworkDownload() {
        if (file_.isOpen())
            file_.close();
    }

    bool open() {
        if (file_.isOpen())
            return true;
        int fd = -1;
        tempPath_ = CreateDownloadTempFile(tempFolder_, &fd);
        if (tempPath_.isEmpty())
            return false;
        if (file_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::AutoCloseHandle))
            return true;
        ::close(fd);
        return false;
    }

    void setTotal(std::int64_t total) { total_ = total > 0 ? total : 0; }
    std::int64_t total() const { return total_; }
    std::int64_t count() const { return count_; }
    bool gotData() const { return count_ > 0; }
    bool writeFailed() const { return writeFailed_; }
    bool cancelAnswer() const { return cancelAnswer_; }
    const QString& tempPath() const { return tempPath_; }

    // false stops the transfer (cancel or a failed write). The chunk goes to the file in one
    // write; progress and the cancel query still come for every block of it.
    bool take(const char* data, std::size_t size) {
        const auto length = static_cast<qint64>(size);
        if (!open() || file_.write(data, length) != length) {
            writeFailed_ = true;
            return false;
        }
        qint64 offset = 0;
        while (offset < length) {
            const qint64 block = std::min(kNetworkBlock, length - offset);
            pump();
            offset += block;
            count_ += block;
            engine_.DoFileProgress(target_, static_cast<long>(count_), static_cast<long>(total_));
            bool cancel = engine_.Cancelled();
            engine_.DoProgressCancel(cancel);
            cancelAnswer_ = cancel;
            if (cancel)
                return false;
        }
        return true;
    }

    // While the transport waits for data the window stays responsive and Cancel() is heard.
    bool idle() {
        pump();
        if (engine_.Cancelled()) {
            cancelAnswer_ = true;
            return false;
        }
        return true;
    }

    void close() {
        if (file_.isOpen())
            file_.close();
    }

private:
    // Pending events are handled between blocks; on a fast link blocks follow each other within
    // microseconds, so the queue is looked at once every few milliseconds, which keeps windows
    // just as responsive at a fraction of the cost.
    void pump() {
        if (pumpClock_.isValid() && pumpClock_.nsecsElapsed() < kPumpIntervalNs)
            return;
        PumpEvents();
        pumpClock_.start();
    }

    static constexpr qint64 kPumpIntervalNs = 2'000'000;
    QElapsedTimer pumpClock_;
    TUpdateEngine& engine_;
    QString target_;
    QString tempFolder_;
    QString tempPath_;
    QFile file_;
    std::int64_t total_ = 0;
    std::int64_t count_ = 0;
    bool writeFailed_ = false;
    bool cancelAnswer_ = false;
};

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
    return HideURLInLogFile ? FileNameOfUrl(url) : url;
}

void TUpdateEngine::DoFileProgress(const QString& FileName, long Pos, long Size) {
    if (m_progressForm)
        m_progressForm->ShowProgress(
            StatusMessage(StatusId::Downloading, QFileInfo(FileName).fileName()),
            StatusTemplate(StatusId::DownloadingCaption), Pos, Size);
    if (OnFileProgress)
        OnFileProgress(this, FileName, Pos, Size);
}

void TUpdateEngine::DoProgressCancel(bool& cancel) {
    if (OnProgressCancel)
        OnProgressCancel(this, cancel);
    if (cancel)
        ReportStatus(StatusId::UpdateCancelled, {}, 0, 0);
}

bool TUpdateEngine::URLGetFile(void* hfile, const QString& url, const QString& tgt,
                               bool uncompress) {
    const TransferScope scope(*this);
    const QString target = tgt + URLtoFile(url);
    ReportStatus(StatusId::Download, LoggedUrl(url), 0, 3);

    if (OnBeforeUrlToFile) {
        bool handled = false;
        bool success = false;
        OnBeforeUrlToFile(hfile, url, tgt, uncompress, handled, success);
        if (handled && QFileInfo::exists(target)) {
            CustomProcess(target);
            RunUnpacking(target, tgt, uncompress, true);
            return success;
        }
    }

    if (UpdateType == fileUpdate) {
        const QString localTarget = TargetNamesAFile(tgt) ? tgt : tgt + URLtoFile(url);
        if (!CopyLocalFile(url, localTarget))
            return false;
        CustomProcess(localTarget);
        RunUnpacking(localTarget, tgt, uncompress, true);
        return true;
    }

    const QString address = MakeProxyUrl(url, ProxyUserID, ProxyPassword);
    bool result = false;
    if (UpdateType == ftpUpdate)
        result = FetchOverFtp(hfile, address, url, tgt, target, uncompress);
    else if (UpdateType == httpUpdate)
        result = FetchOverHttp(hfile, address, url, tgt, target, uncompress);
    else
        result = FetchWithoutHandle(url); // the SFTP transport is not part of this engine yet
    return result;
}

bool TUpdateEngine::FetchWithoutHandle(const QString& url) {
    Error();
    ReportStatus(StatusId::FileNotFound, url, 1, 2);
    return false;
}

bool TUpdateEngine::FetchOverHttp(void* hfile, const QString& address, const QString& url,
                                  const QString& tgt, const QString& target, bool uncompress) {
    if (Authenticate == waAlways && (UserID.isEmpty() || Password.isEmpty())) {
        QString user = UserID;
        QString password = Password;
        if (!LoginDialog(QStringLiteral("Connect to ") + URLToDomain(address), user, password)) {
            ReportStatus(StatusId::AuthenticationCancelled, {}, 0, 0);
            return false;
        }
        UserID = user;
        Password = password;
    }

    NetworkDownload download(*this, target, WinTempDir());
    CurlResult response;
    for (;;) {
        if (!hfile || !m_internet)
            return FetchWithoutHandle(url);
        CurlSession* const session = m_internet.get(); // kept alive by the transfer scope
        CurlRequest request;
        request.url = address.toUtf8();
        request.headers = {"Pragma: no-cache", "Cache-Control: no-cache"};
        if (!UserID.isEmpty() || !Password.isEmpty())
            request.headers.append("Authorization: Basic " + BasicCredentials(UserID, Password));
        request.onStart = [&download](std::int64_t length) { download.setTotal(length); };
        request.onBody = [&download](const char* data, std::size_t size) {
            return download.take(data, size);
        };
        request.onIdle = [&download] { return download.idle(); };
        response = session->perform(request);
        SetLastError(response.code == CURLE_OK ? 0 : response.code);
        if (response.httpStatus == 0) {
            download.close();
            if (!download.tempPath().isEmpty())
                DeleteFileIfPresent(download.tempPath());
            return FetchWithoutHandle(url);
        }
        if (response.httpStatus == 401 && Authenticate == waAuto) {
            QString user = UserID;
            QString password = Password;
            if (!LoginDialog(QStringLiteral("Connect to ") + URLToDomain(address), user,
                             password)) {
                ReportStatus(StatusId::AuthenticationCancelled, {}, 0, 0);
                return false;
            }
            UserID = user;
            Password = password;
            continue;
        }
        if (response.httpStatus < 300)
            break;
        ReportStatus(StatusId::HttpStatus, QString::number(response.httpStatus),
                     static_cast<int>(response.httpStatus), 6);
        return false;
    }
    if (!response.bodyStarted)
        download.setTotal(response.contentLength);
    // A body shorter than announced is not a read failure: the length check reports it.
    const bool readFailed = (response.code != CURLE_OK && response.code != CURLE_PARTIAL_FILE &&
                             !download.cancelAnswer()) ||
                            download.writeFailed() || !download.open();
    return FinishDownload(download, target, address, readFailed, /*checkLength=*/true, tgt,
                          uncompress);
}

// The FTP folder is changed once per connection; the remote file is looked up for its size
// and then read in binary mode.
bool TUpdateEngine::FetchOverFtp(void* hfile, const QString& address, const QString& url,
                                 const QString& tgt, const QString& target, bool uncompress) {
    if (!hfile || !m_internet || !m_ftpConnected)
        return FetchWithoutHandle(url);
    CurlSession* const session = m_internet.get(); // kept alive by the transfer scope
    if (!FTPDirectory.isEmpty() && !m_ftpDirectorySet) {
        const QString folder = ExpandPrefixes(FTPDirectory);
        ReportStatus(StatusId::ChangeFtpDirectory, folder, 0, 3);
        CurlRequest change;
        change.url = FtpAddress(folder, QString()).toUtf8();
        change.headOnly = true;
        change.ftpPassive = FTPPassive;
        change.user = UserID.toUtf8();
        change.password = Password.toUtf8();
        const CurlResult changed = session->perform(change);
        SetLastError(changed.code, changed.lastServerLine);
        if (changed.code != CURLE_OK) {
            ReportStatus(StatusId::CannotChangeFtpDirectory, folder, 8, 3);
            return false;
        }
        m_ftpDirectory = folder;
        m_ftpDirectorySet = true;
    }

    const QString fileAddress = FtpAddress(m_ftpDirectory, FileNameOfUrl(address));
    CurlRequest lookup;
    lookup.url = fileAddress.toUtf8();
    lookup.headOnly = true;
    lookup.ftpPassive = FTPPassive;
    lookup.user = UserID.toUtf8();
    lookup.password = Password.toUtf8();
    const CurlResult found = session->perform(lookup);
    SetLastError(found.code, found.lastServerLine);
    NetworkDownload download(*this, target, WinTempDir());
    if (found.code != CURLE_OK)
        ReportStatus(StatusId::ControlFileNotFound, {}, found.code, 11);
    else
        download.setTotal(found.contentLength);

    CurlRequest read = lookup;
    read.headOnly = false;
    read.onBody = [&download](const char* data, std::size_t size) {
        return download.take(data, size);
    };
    read.onIdle = [&download] { return download.idle(); };
    const CurlResult response = session->perform(read);
    SetLastError(response.code == CURLE_OK ? 0 : response.code, response.lastServerLine);
    const bool opened = response.bodyStarted || response.code == CURLE_OK;
    if (!opened) {
        ReportStatus(StatusId::CannotDownloadFile, url, response.code, 13);
        download.close();
        if (!download.tempPath().isEmpty())
            DeleteFileIfPresent(download.tempPath());
        return FetchWithoutHandle(url);
    }
    const bool readFailed = (response.code != CURLE_OK && !download.cancelAnswer()) ||
                            download.writeFailed() || !download.open();
    return FinishDownload(download, target, address, readFailed, /*checkLength=*/false, tgt,
                          uncompress);
}

QString TUpdateEngine::FtpAddress(const QString& folder, const QString& name) const {
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QByteArray encoded = QUrl::toPercentEncoding(path, "/");
    if (encoded.startsWith('/'))
        encoded = "%2F" + encoded.mid(1); // a folder from the server's root
    if (!encoded.isEmpty() && !encoded.endsWith('/'))
        encoded += '/';
    return QStringLiteral("ftp://%1:%2/").arg(Host).arg(Port) + QString::fromLatin1(encoded) +
           QString::fromLatin1(QUrl::toPercentEncoding(name));
}

bool TUpdateEngine::FinishDownload(NetworkDownload& download, const QString& target,
                                   const QString& address, bool readFailed, bool checkLength,
                                   const QString& tgt, bool uncompress) {
    download.close();
    m_cancelled = download.cancelAnswer();
    bool error = readFailed;
    if (checkLength && !readFailed && download.total() > 0 &&
        download.count() != download.total()) {
        error = true;
        ReportStatus(StatusId::DownloadSizeMismatch, address, 10, 20);
    }
    if (m_cancelled || error) {
        if (!download.tempPath().isEmpty() && !DeleteFileIfPresent(download.tempPath()))
            AddToLog(UnableToDeleteLine(download.tempPath()));
        return false;
    }
    bool result = download.gotData();
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        if (!DeleteFileIfPresent(target) && !DeleteAfterClearingAttributes(target)) {
            result = false;
            ReportStatus(StatusId::CannotDeleteFile, target, 6, 19);
            AddToLog(UnableToDeleteLine(target));
        }
    }
    if (!MoveIntoPlace(download.tempPath(), target)) {
        result = false;
        ReportStatus(StatusId::CannotRenameFile,
                     download.tempPath() + QStringLiteral(" to ") + target, 7, 19);
        AddToLog(UnableToRenameLine(download.tempPath(), target));
        // The download could not be placed; keep no stray temporary file behind.
        if (!DeleteFileIfPresent(download.tempPath()))
            AddToLog(UnableToDeleteLine(download.tempPath()));
    }
    CustomProcess(target);
    RunUnpacking(target, tgt, uncompress, false);
    return result;
}

bool TUpdateEngine::CopyLocalFile(const QString& source, const QString& target) {
    if (source == target) {
        ReportStatus(StatusId::EqualSourceAndTarget, source, 3, 10);
        return false;
    }
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly) || QFileInfo(source).isDir()) {
        ReportStatus(StatusId::ZeroLengthSource, source, 2, 10);
        return false;
    }
    const qint64 size = input.size();

    int fd = -1;
    const QString tempPath = CreateDownloadTempFile(WinTempDir(), &fd);
    QFile output;
    bool error =
        tempPath.isEmpty() || !output.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    bool cancel = m_cancelled;
    qint64 copied = 0;
    QByteArray block(kLocalBlock, Qt::Uninitialized);
    while (!error) {
        const qint64 got = input.read(block.data(), kLocalBlock);
        if (got < 0) {
            error = true;
            break;
        }
        if (got == 0)
            break;
        if (output.write(block.constData(), got) != got) {
            error = true;
            break;
        }
        copied += got;
        DoFileProgress(source, static_cast<long>(copied), static_cast<long>(size));
        cancel = m_cancelled;
        DoProgressCancel(cancel);
        PumpEvents();
        if (cancel)
            break;
    }
    input.close();
    output.close();
    m_cancelled = cancel;

    if (cancel || error) {
        if (!tempPath.isEmpty() && !DeleteFileIfPresent(tempPath))
            ReportStatus(StatusId::CannotDeleteFile,
                         QStringLiteral("Delete error %1 for %2").arg(errno).arg(tempPath), 6, 19);
        return false;
    }
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        if (!DeleteFileIfPresent(target) && !DeleteAfterClearingAttributes(target)) {
            ReportStatus(StatusId::CannotDeleteFile,
                         QStringLiteral("Delete error %1 for %2").arg(errno).arg(target), 6, 19);
            AddToLog(UnableToDeleteLine(target));
            DeleteFileIfPresent(tempPath);
            return false;
        }
    }
    if (!MoveIntoPlace(tempPath, target)) {
        ReportStatus(StatusId::CannotRenameFile,
                     QStringLiteral("Rename file error %1 for %2").arg(errno).arg(tempPath), 7, 19);
        // A copy that did not arrive is a failure, and its temporary file must not linger.
        DeleteFileIfPresent(tempPath);
        return false;
    }
    return true;
}

} // namespace selfupdate
