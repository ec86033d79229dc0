// An SFTP connection of the update engine: TCP socket, SSH session with password
// authentication and a remembered host key, and an SFTP channel from which remote files are
// read in blocks. Everything blocks the calling thread; reports, the login dialog and event
// processing go through the callbacks, so the engine decides where they land.
#pragma once

#include "selfupdate/transport/Libssh2Library.h"
#include "selfupdate/transport/SftpSocket.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace selfupdate {

class HostKeyStore;

// When the login dialog is shown: always, only when user or password is empty, never.
enum class SftpLogin { Always, Auto, Never };

struct SftpSettings {
    QString host;
    int port = 21;
    QString user;
    QString password;
    SftpLogin login = SftpLogin::Never;
    int codePage = 65001; // of remote path names
    int socketBufferLength = 65536;
    int connectTimeoutMs = 0; // 0: the system's own
    std::string libraryName = kLibssh2Name;
};

struct SftpCallbacks {
    // A status report: id, argument, error code, status code.
    std::function<void(int id, const QString& argument, int errorCode, int statusCode)> report;
    // The login dialog; may change user and password; false when the user cancels.
    std::function<bool(QString& user, QString& password)> login;
    // Processes pending window events (empty when the transfer runs on a worker thread).
    std::function<void()> pump;
    // Where host keys are remembered; null: keys are not checked.
    HostKeyStore* hostKeys = nullptr;
};

enum class SftpOpen {
    Opened,
    FolderMissing, // reported (975); the transfer fails without a "file not found"
    NotFound,      // no file is open; the engine reports it (917)
    OpenFailed,    // reported (946); no file is open, the engine reports it (917)
};

struct SftpRead {
    enum End { Finished, Stopped, Failed };
    End end = Failed;
    std::int64_t bytes = 0; // delivered to the sink
    QString errorText;      // the library's text when a read failed
};

class SftpSession {
public:
    static constexpr int kMaxPasswordAttempts = 17;
    // Blocks handed to the sink: progress, cancel and event processing go at this pace.
    static constexpr std::size_t kBlockSize = 4096;
    // What one library read may return. The library keeps four times this much requested
    // ahead, so 4096-byte reads would leave a transfer waiting on every round trip.
    static constexpr std::size_t kReadSize = 256 * 1024;

    SftpSession(SftpSettings settings, SftpCallbacks callbacks);
    ~SftpSession();
    SftpSession(const SftpSession&) = delete;
    SftpSession& operator=(const SftpSession&) = delete;

    // Connects, authenticates and opens the SFTP channel; every failure is reported (980,
    // or 956 for a cancelled login) and leaves the parts made so far for disconnect().
    bool connect();
    bool isConnected() const { return static_cast<bool>(sftp_); }
    // The credentials used, after the login dialog may have changed them.
    const QString& user() const { return settings_.user; }
    const QString& password() const { return settings_.password; }

    // Tests the folder (when not empty; already prefix-expanded) and opens folder/fileName
    // for reading. Reports 974 for a folder, then 975 or 946 on failure.
    SftpOpen openFile(const QString& folder, const QString& fileName);
    // The steps of openFile for a caller that makes its own reports: whether the folder can be
    // opened, and opening folder/fileName (no folder test, no report).
    bool folderExists(const QString& folder) const;
    SftpOpen openPath(const QString& folder, const QString& fileName);
    // The library's text for the last failure of this session; empty when there is none.
    QString lastError() const { return lastErrorText(); }
    // The remote size of the open file, for progress.
    std::int64_t fileSize() const { return fileSize_; }
    // The remote path of the last openFile ("/pub/app.zip").
    const QString& remotePath() const { return remotePath_; }

    // Each block read (up to kBlockSize bytes); false stops the transfer (cancel or a failed
    // write).
    using BlockSink = std::function<bool(const char* data, std::size_t size)>;
    // Reads the open file to its end into sink, in blocks of kBlockSize bytes at the most,
    // processing events before each block. The transfer also stops before a block when
    // stopRequested answers true. The file is closed afterwards.
    SftpRead readFile(const BlockSink& sink, const std::function<bool()>& stopRequested = {});
    void closeFile() { file_.reset(); }

    // Makes a connect or read running in another thread fail at once, even when it is
    // blocked on a silent server or a stalled transfer: the engine's Cancel calls it. Holds
    // until the next connect(). The session must still be disconnected by its own thread.
    // Thread-safe.
    void abort();

    // Shuts the channel down, says goodbye to the server (reason 11, "Going to shutdown.
    // Bye.") and closes the socket. Safe to call at any time.
    void disconnect();

private:
    bool authenticate();
    bool acceptHostKey();
    void rememberHostKey();
    bool tryPasswords(const QByteArray& user, const QByteArray& password);
    // Hands data to the sink in blocks; false when the transfer is to stop.
    bool deliver(const char* data, std::size_t size, const BlockSink& sink,
                 const std::function<bool()>& stopRequested, SftpRead& result) const;
    QString endpoint() const;
    QString lastErrorText(int* code = nullptr) const;
    void report(int id, const QString& argument, int errorCode, int statusCode) const;
    void reportConnectFailure(const QString& text) const;
    void pump() const;

    void adoptSocket(SocketOwner socket);
    bool aborted() const;

    SftpSettings settings_;
    SftpCallbacks callbacks_;
    const Libssh2Api* api_ = nullptr;
    mutable std::mutex socketGuard_; // abort() may come from another thread
    bool aborted_ = false;           // guarded by socketGuard_
    // Freed in reverse order: file, channel, session, socket.
    SocketOwner socket_;
    SshSessionOwner session_;
    SftpChannelOwner sftp_;
    SftpHandleOwner file_;
    bool handshakeDone_ = false; // the server is told why we leave
    QString hostKey_;            // of this connection, remembered once the login succeeds
    QString remotePath_;
    std::int64_t fileSize_ = 0;
};

} // namespace selfupdate
