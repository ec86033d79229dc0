/*
 * Adapts SftpSession to the Transport interface. connect builds a new session from the transport
 * settings, with no login dialog, and collects its reports for takeReports. remoteSize opens the
 * file and keeps the outcome in opened_. open only translates that outcome, and read consumes it,
 * while the session closes the file after reading. So each file goes through remoteSize, open and
 * read in that order. Every blocking session call runs beside a CallWatch, whose thread aborts the
 * session at the deadline, after the idle limit, or when a stop goes unnoticed for kStopGrace.
 */
#include "selfupdate/transport/SftpTransport.h"

#include "selfupdate/transport/CurlConnection.h"
#include "selfupdate/transport/UrlText.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <utility>

namespace selfupdate {

namespace {

using Clock = std::chrono::steady_clock;

// How often the watch looks, and how long a stopped call may take to notice the stop by itself
// (between blocks) before its connection is cut: a cut ends the whole session.
constexpr auto kLookInterval = std::chrono::milliseconds(10);
constexpr auto kStopGrace = std::chrono::milliseconds(150);

// Runs beside one blocking call of the session and aborts it on a stop that the call does not
// notice, at the deadline, or after idleMs without progress (0: no idle limit).
class CallWatch {
public:
    CallWatch(SftpSession& session, const CallLimits& limits, long idleMs)
        : session_(session), limits_(limits), idle_(std::chrono::milliseconds(idleMs)) {
        // Progress is stored as a raw steady_clock count in an atomic, because the transfer thread
        // writes it while the watch thread reads it. Until the first block arrives, idle time
        // counts from construction.
        lastProgress_.store(Clock::now().time_since_epoch().count());
        thread_ = std::thread([this] { watch(); });
    }
    ~CallWatch() {
        {
            // done_ is set under the lock so the wait_for predicate cannot miss it. join makes
            // sure the thread no longer touches session_ or limits_ once the watched call's
            // function returns.
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        woken_.notify_one();
        thread_.join();
    }
    CallWatch(const CallWatch&) = delete;
    CallWatch& operator=(const CallWatch&) = delete;

    void progressed() { lastProgress_.store(Clock::now().time_since_epoch().count()); }
    bool timedOut() const { return timedOut_.load(); }

private:
    void watch() {
        Clock::time_point stopSeen{};
        std::unique_lock lock(mutex_);
        // The watch wakes every kLookInterval (10 ms), or at once when done_ is set, which ends
        // the loop.
        while (!woken_.wait_for(lock, kLookInterval, [this] { return done_; })) {
            const Clock::time_point now = Clock::now();
            const Clock::time_point last{Clock::duration(lastProgress_.load())};
            // Aborted again on every look until the call returns: a connect that starts
            // after an abort clears it.
            if (now >= limits_.deadline || (idle_.count() > 0 && now - last >= idle_)) {
                timedOut_.store(true);
                session_.abort();
                // A call that timed out is not also treated as a stop. timedOut_ lets the caller
                // report a time-out instead of the session's own failure.
                continue;
            }
            // The first look that sees the stop only notes the time, which gives the call
            // kStopGrace to return by itself between blocks. For example, a stop first seen at 10
            // ms is enforced by an abort at the first look at or after 160 ms.
            if (limits_.stopRequested()) {
                if (stopSeen == Clock::time_point{})
                    stopSeen = now;
                else if (now - stopSeen >= kStopGrace)
                    session_.abort();
            }
        }
    }

    SftpSession& session_;
    // Held as a reference, so the CallLimits must outlive the watch. This holds because each watch
    // is a local inside a call that receives the limits.
    const CallLimits& limits_;
    const std::chrono::milliseconds idle_;
    std::atomic<Clock::rep> lastProgress_{0};
    std::atomic<bool> timedOut_{false};
    bool done_ = false; // guarded by mutex_
    std::mutex mutex_;
    std::condition_variable woken_;
    std::thread thread_;
};

TransportError CodeError(int code) {
    return {code, CurlConnection::codeText(code)};
}

} // namespace

SftpTransport::SftpTransport(const TransportSettings& settings, std::string libraryName)
    : settings_(settings), libraryName_(std::move(libraryName)) {}

SftpTransport::~SftpTransport() = default;

// block matches kBlockSize, the largest piece readFile hands the sink, so progress advances once
// per block.
TransportTraits SftpTransport::Traits() {
    TransportTraits traits;
    traits.session = true;
    traits.folderEachFile = true;
    traits.sizeFindsFile = true;
    traits.block = static_cast<std::int64_t>(SftpSession::kBlockSize);
    return traits;
}

TransportError SftpTransport::failure(int code, const QString& libraryText) const {
    TransportError error = CodeError(code);
    if (!libraryText.isEmpty())
        error.text = libraryText;
    return error;
}

TransportError SftpTransport::connect(const QString& user, const QString& password,
                                      const CallLimits& limits) {
    folder_.clear();
    opened_ = SftpOpen::NotFound;
    SftpSettings settings;
    settings.host = settings_.host;
    settings.port = settings_.port;
    settings.user = user;
    settings.password = password;
    settings.login = SftpLogin::Never; // the engine asks before it connects
    settings.codePage = settings_.codePage;
    settings.socketBufferLength = settings_.socketBufferLength;
    settings.connectTimeoutMs = static_cast<int>(settings_.connectTimeOutMs);
    settings.libraryName = libraryName_;
    SftpCallbacks callbacks;
    // The session reports on the calling thread, while the engine takes the reports on its own
    // thread, hence the lock.
    callbacks.report = [this](int id, const QString& argument, int errorCode, int statusCode) {
        const std::lock_guard lock(reportsGuard_);
        reports_.append({id, argument, errorCode, statusCode});
    };
    callbacks.hostKeys = settings_.hostKeys.get();
    session_ = std::make_unique<SftpSession>(std::move(settings), std::move(callbacks));

    // An idle limit of 0 means connect is bounded only by the deadline and by stops.
    const CallWatch watch(*session_, limits, 0);
    if (session_->connect())
        return {};
    // This is checked first because the watch's abort also makes connect fail, and the cause
    // should read as a time-out (28), not as a refused connection.
    if (watch.timedOut())
        return CodeError(transport_code::kTimedOut);
    TransportError error = CodeError(transport_code::kCouldNotConnect);
    error.reported = true; // report 980 names the reason
    return error;
}

TransportError SftpTransport::setFolder(const QString& folder, const CallLimits& limits) {
    if (!session_)
        return CodeError(transport_code::kCouldNotConnect);
    const CallWatch watch(*session_, limits, settings_.receiveTimeOutMs);
    if (!session_->folderExists(folder))
        return failure(transport_code::kRemoteFileNotFound, session_->lastError());
    folder_ = folder;
    return {};
}

TransportError SftpTransport::remoteSize(const QString& address, std::int64_t& size,
                                         const CallLimits& limits) {
    // Both values are reset first so that an early return leaves no stale size or open state for
    // open and read.
    size = -1;
    opened_ = SftpOpen::NotFound;
    if (!session_)
        return CodeError(transport_code::kCouldNotConnect);
    const CallWatch watch(*session_, limits, settings_.receiveTimeOutMs);
    opened_ = session_->openPath(folder_, FileNameOfUrl(address));
    if (watch.timedOut())
        return CodeError(transport_code::kTimedOut);
    // Only NotFound fails here. FolderMissing and OpenFailed return success with the session's
    // file size and are turned into errors by open.
    if (opened_ == SftpOpen::NotFound)
        return CodeError(transport_code::kRemoteFileNotFound);
    size = session_->fileSize();
    return {};
}

// The request and limits are not used, because remoteSize already opened the file. OpenFailed
// becomes kAccessDenied (9) with the library's text.
OpenResult SftpTransport::open(const OpenRequest&, const CallLimits&) {
    OpenResult result;
    switch (opened_) {
    case SftpOpen::Opened:
        result.size = session_->fileSize();
        break;
    case SftpOpen::OpenFailed:
        result.error = failure(transport_code::kAccessDenied, session_->lastError());
        break;
    case SftpOpen::FolderMissing:
    case SftpOpen::NotFound:
        result.error = CodeError(transport_code::kRemoteFileNotFound);
        break;
    }
    return result;
}

ReadResult SftpTransport::read(ByteSink& sink, std::int64_t maxBytes, const CallLimits& limits) {
    ReadResult result;
    if (!session_ || opened_ != SftpOpen::Opened) {
        result.error = CodeError(transport_code::kReadError);
        return result;
    }
    // opened_ is reset before reading because readFile closes the file, so a second read without a
    // new remoteSize fails with kReadError.
    opened_ = SftpOpen::NotFound; // readFile closes the file
    CallWatch watch(*session_, limits, settings_.receiveTimeOutMs);
    TransportError stop;
    const SftpRead read = session_->readFile(
        [&](const char* data, std::size_t size) {
            const auto length = static_cast<std::int64_t>(size);
            // The limit is checked before writing, so no byte past it reaches the sink. With
            // maxBytes 10000 and 4096-byte blocks, two blocks (8192 bytes) are written, and the
            // third (12288) stops the read. A negative maxBytes means no limit.
            if (maxBytes >= 0 && result.bytes + length > maxBytes) {
                stop = CodeError(transport_code::kFileSizeExceeded);
                return false;
            }
            if (!sink.write(data, size)) {
                stop = CodeError(transport_code::kWriteError);
                return false;
            }
            result.bytes += length;
            watch.progressed();
            return true;
        },
        [&limits] { return limits.stopRequested(); });
    // A time-out comes first, since the watch's abort is what ended the read. The sink's own
    // reason (size limit or write error) comes next, then a stop, then the library's failure.
    if (watch.timedOut())
        result.error = CodeError(transport_code::kTimedOut);
    else if (stop.failed())
        result.error = stop;
    else if (read.end == SftpRead::Stopped)
        result.error = CodeError(transport_code::kAbortedByCallback);
    else if (read.end == SftpRead::Failed)
        result.error = failure(transport_code::kReadError, read.errorText);
    return result;
}

void SftpTransport::close() {
    // Only the file is closed; the session stays connected for the next file.
    opened_ = SftpOpen::NotFound;
    if (session_)
        session_->closeFile();
}

QList<TransportReport> SftpTransport::takeReports() {
    const std::lock_guard lock(reportsGuard_);
    // Hands over the collected reports and leaves an empty list, under the same lock as the report
    // callback.
    return std::exchange(reports_, {});
}

} // namespace selfupdate
