// One connection through libcurl, shared by the HTTP(S) and FTP transports: an easy handle on
// its own multi handle (which keeps the connection, and an FTP login, between requests). A
// request runs in two steps: until the first byte of its body (so the answer's status and
// length are known before anything is written), then to its end into a sink. The loop that
// drives it watches the stop token, the call's deadline and the receive time-out ("no byte
// for that long"). No exception crosses libcurl's frames: a callback's exception is kept and
// thrown again once libcurl has returned.
#pragma once

#include "selfupdate/transport/CurlHandles.h"
#include "selfupdate/transport/Transport.h"

#include <exception>

namespace selfupdate {

struct CurlRequest {
    QByteArray url;
    QList<QByteArray> headers;
    bool post = false; // an HTTP POST of postBody (copied by the library)
    QByteArray postBody;
    bool headOnly = false; // FTP: log in, change folder, ask a size; no data
    QByteArray user;       // empty: anonymous FTP, no HTTP login
    QByteArray password;
};

class CurlConnection {
public:
    explicit CurlConnection(TransportSettings settings);
    ~CurlConnection();
    CurlConnection(const CurlConnection&) = delete;
    CurlConnection& operator=(const CurlConnection&) = delete;

    bool valid() const { return easy_ && multi_; }

    // Starts request and runs it until its body begins or it ends.
    void start(const CurlRequest& request, const CallLimits& limits);
    // Runs the started request to its end; the body goes to sink (null: discarded).
    void finish(ByteSink* sink, std::int64_t maxBytes, const CallLimits& limits);
    // Drops the started request, whatever its state.
    void abandon();

    bool ended() const { return ended_; }
    bool bodyStarted() const { return bodyStarted_; }
    const TransportError& error() const { return error_; }
    long httpStatus() const { return httpStatus_; }
    std::int64_t contentLength() const { return contentLength_; }
    std::int64_t bodyBytes() const { return bodyBytes_; }
    const QString& lastServerLine() const { return lastServerLine_; }

    static QString codeText(int code);

private:
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
    std::size_t header(const char* data, std::size_t length);
    std::size_t write(const char* data, std::size_t length);

    void applyOptions(const CurlRequest& request);
    void drive(bool untilBody, const CallLimits& limits);
    void fail(int code, const QString& text = {});
    void rethrowCaptured();

    TransportSettings settings_;
    CurlEasy easy_;
    CurlMulti multi_;
    CurlList headers_;
    CurlAttachment attachment_;
    QByteArray url_; // libcurl copies strings, but the request outlives its start
    QByteArray user_;
    QByteArray password_;

    // State of the running request.
    bool ended_ = true;
    bool reading_ = false;
    bool bodyStarted_ = false;
    bool paused_ = false;
    TransportError error_;
    TransportError ownError_; // set by a callback that refused the transfer
    long httpStatus_ = 0;
    std::int64_t contentLength_ = -1;
    std::int64_t headerBytes_ = 0;
    std::int64_t bodyBytes_ = 0;
    std::int64_t maxBytes_ = -1;
    ByteSink* sink_ = nullptr;
    QString lastServerLine_;
    std::chrono::steady_clock::time_point lastByte_;
    std::exception_ptr captured_;
};

} // namespace selfupdate
