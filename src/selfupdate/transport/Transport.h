// One way of reaching the files of an update: HTTP(S), FTP, SFTP or a local path. The
// engine talks to every kind through this interface; a transport knows nothing of windows or
// the engine's properties, and its few reports (SFTP's connection steps) go to the engine as data.
// Calls block and run on the engine's transfer thread, one at a time per transport; a StopToken set
// from another thread ends a running call promptly.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace selfupdate {

class HostKeyStore;

// Set by the engine's thread (Cancel, a closed connection); looked at by a running call.
class StopToken {
public:
    void requestStop() { stop_.store(true); }
    bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> stop_{false};
};

// The bounds of one call: the token, and the moment by which the whole operation (a version
// check, say) must be over whatever the server does.
struct CallLimits {
    const StopToken* stop = nullptr;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();

    bool stopRequested() const { return stop && stop->stopRequested(); }
};

// A failure as the transport's library or server explains it; code 0 is success. Codes are
// libcurl's result codes, which the reports carry as error codes.
struct TransportError {
    int code = 0;
    QString text;
    bool reported = false; // the transport's own reports (takeReports) already explain it
    bool failed() const { return code != 0; }
};

// Result codes shared by the transports (libcurl's numbers).
namespace transport_code {
inline constexpr int kUnsupportedProtocol = 1;
inline constexpr int kCouldNotConnect = 7;
inline constexpr int kAccessDenied = 9;
inline constexpr int kWeirdServerReply = 8;
inline constexpr int kPartialFile = 18;
inline constexpr int kWriteError = 23;
inline constexpr int kReadError = 26;
inline constexpr int kTimedOut = 28;
inline constexpr int kAbortedByCallback = 42;
inline constexpr int kFileSizeExceeded = 63;
inline constexpr int kRemoteFileNotFound = 78;
} // namespace transport_code

// Where the bytes of an opened file go; called on the transfer thread. false stops the read.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool write(const char* data, std::size_t size) = 0;
};

struct OpenRequest {
    QString address;
    QList<QByteArray> headers; // extra request headers (HTTP)
    bool post = false;         // an HTTP POST of body instead of a GET
    QByteArray body{};
};

struct OpenResult {
    TransportError error;   // failed: the file could not be opened at all
    long status = 0;        // HTTP status of the final answer; 0 for other transports
    std::int64_t size = -1; // announced length; -1 when unknown
};

struct ReadResult {
    TransportError error;
    std::int64_t bytes = 0;
};

// What a transport offers; the engine acts on these instead of on the transport's kind.
struct TransportTraits {
    bool local = false;          // a copy from a path: no connection, no Internet handle
    bool session = false;        // a login per connection, a folder set once, sizes before reading
    bool ftpControl = false;     // the session is an FTP control connection (its close is reported)
    bool httpAnswers = false;    // answers carry HTTP statuses; a short body is reported by length
    bool folderEachFile = false; // the folder is tested before every file, not once
    bool sizeFindsFile = false;  // a file whose size cannot be read is not there (no open)
    std::int64_t block = 4096;   // bytes per progress notification
};

// Settings fixed for the life of a connection.
struct TransportSettings {
    QString agent;
    QString proxy;             // empty: the environment's proxy settings
    long connectTimeOutMs = 0; // 0: the library's own
    long receiveTimeOutMs = 0; // no byte for that long ends a call; 0: no limit
    bool ignoreCertificates = false;
    bool keepAlive = false;       // keep HTTP connections open between requests
    bool reuseConnection = false; // let an HTTP request use a connection already open
    bool ftpPassive = true;
    QString host; // FTP, SFTP
    int port = 21;
    int socketBufferLength = 65536; // SFTP: send and receive buffers of the socket
    int codePage = 65001;           // SFTP: of remote path names
    // SFTP: where server keys are remembered; null: keys are not checked.
    std::shared_ptr<HostKeyStore> hostKeys;
};

// A status report a transport made during a call (id, argument, error code, status code); the
// engine gives it out on its own thread once the call has returned.
struct TransportReport {
    int id = 0;
    QString argument;
    int errorCode = 0;
    int statusCode = 0;
};

class Transport {
public:
    virtual ~Transport() = default;

    virtual TransportTraits traits() const = 0;

    // The per-connection login of session transports; the others have none.
    virtual TransportError connect(const QString& user, const QString& password,
                                   const CallLimits& limits);
    // The folder later names are relative to; a session transport changes it once per connection.
    virtual TransportError setFolder(const QString& folder, const CallLimits& limits);
    // The size of a file before it is opened (session transports); -1 when not known.
    virtual TransportError remoteSize(const QString& address, std::int64_t& size,
                                      const CallLimits& limits);

    // Opens one file for reading. At most one file is open at a time.
    virtual OpenResult open(const OpenRequest& request, const CallLimits& limits) = 0;
    // Reads the opened file to its end into sink. The call fails when the body ends before
    // its announced length or its last chunk, when a byte limit is passed or on a stop.
    virtual ReadResult read(ByteSink& sink, std::int64_t maxBytes, const CallLimits& limits) = 0;
    // Closes the opened file (not the connection).
    virtual void close() = 0;

    // The server's last reply line, when the server explained a refusal in its own words.
    virtual QString lastServerText() const { return {}; }
    // The reports made during the last call, oldest first; the list is emptied.
    virtual QList<TransportReport> takeReports() { return {}; }
};

} // namespace selfupdate
