/*
 * Runs one libcurl easy handle through a private multi handle, so the calling thread drives the
 * transfer itself and can check a stop request, a deadline and a receive timeout between polls.
 * start resets the state, applies the options and drives until the first body block arrives; the
 * write callback pauses there. The caller can then read the status and length, and finish resumes
 * with a sink and a byte cap and drives to the end. Callbacks never let an exception pass through
 * libcurl's C frames: they store it, return 0 to abort, and drive rethrows it after
 * curl_multi_perform returns. The first error recorded is kept.
 */
#include "selfupdate/transport/CurlConnection.h"

#include <algorithm>
#include <mutex>

namespace selfupdate {

namespace {

using Clock = std::chrono::steady_clock;

// The loop looks at the stop token and the clocks at least this often.
constexpr long kPollMs = 50;
// Headers of one answer beyond this are not an answer we want (and would only cost memory).
constexpr std::int64_t kMaxHeaderBytes = 256 * 1024;

void GlobalInitOnce() {
    static std::once_flag once;
    // curl_global_init must run once per process. call_once ensures that, even when connections
    // are built on several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A Content-Length value: decimal digits only, no sign.
bool ParseLength(const QByteArray& value, std::int64_t& length) {
    // Eighteen digits stay below the int64 maximum, which has nineteen, so toLongLong cannot
    // overflow. "123" gives 123, while "+5", "-1" and "1 2" are all refused.
    if (value.isEmpty() || value.size() > 18)
        return false;
    for (const char c : value)
        if (c < '0' || c > '9')
            return false;
    length = value.toLongLong();
    return true;
}

} // namespace

// Either handle may be null if libcurl cannot create it; start then fails with CURLE_FAILED_INIT.
CurlConnection::CurlConnection(TransportSettings settings) : settings_(std::move(settings)) {
    GlobalInitOnce();
    easy_.reset(curl_easy_init());
    multi_.reset(curl_multi_init());
}

CurlConnection::~CurlConnection() {
    abandon();
}

QString CurlConnection::codeText(int code) {
    return QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(code)));
}

void CurlConnection::applyOptions(const CurlRequest& request) {
    CURL* e = easy_.get();
    // Resetting clears the previous request's options, such as NOBODY or the POST body, so they do
    // not carry over. libcurl keeps the handle's live connections and caches across a reset.
    curl_easy_reset(e);
    curl_easy_setopt(e, CURLOPT_USERAGENT, settings_.agent.toUtf8().constData());
    if (!settings_.proxy.isEmpty())
        curl_easy_setopt(e, CURLOPT_PROXY, settings_.proxy.toUtf8().constData());
    if (settings_.connectTimeOutMs > 0)
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeOutMs);
    if (settings_.ignoreCertificates) {
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 0L);
    } else if (const QByteArray bundle = qgetenv("SSL_CERT_FILE"); !bundle.isEmpty()) {
        // The certificate authorities named the usual way for OpenSSL programs.
        curl_easy_setopt(e, CURLOPT_CAINFO, bundle.constData());
    }
    const bool secure = request.url.left(8).toLower() == "https://";
    const bool isHttp = secure || request.url.left(7).toLower() == "http://";
    if (isHttp) {
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, settings_.reuseConnection ? 0L : 1L);
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, settings_.keepAlive ? 0L : 1L);
    }
    // Only the schemes the engine accepts; an HTTPS request never falls back to plain text
    // unless certificates are not checked anyway.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    // When certificates are checked, a redirect from an HTTPS request may only go to HTTPS.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                     secure && !settings_.ignoreCertificates ? "https" : "http,https,ftp");
    // This reads the member url_, so start must set it before calling here.
    curl_easy_setopt(e, CURLOPT_URL, url_.constData());
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // Without this, libcurl may use signals for its timeouts.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 64L * 1024L);
    curl_easy_setopt(e, CURLOPT_FTP_USE_EPSV, 1L);
    if (!settings_.ftpPassive)
        curl_easy_setopt(e, CURLOPT_FTPPORT, "-");
    // Credentials are sent only when both are non-empty.
    if (!user_.isEmpty() && !password_.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, user_.constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, password_.constData());
    }
    if (request.headOnly)
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    if (request.post) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.postBody.size()));
        // COPYPOSTFIELDS makes libcurl copy the body, so the request does not need to outlive the
        // call.
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.postBody.constData());
    }
    curl_slist* list = nullptr;
    for (const QByteArray& h : request.headers) {
        curl_slist* grown = curl_slist_append(list, h.constData());
        if (!grown)
            break; // out of memory: the headers so far are still owned below
        list = grown;
    }
    // The list must live as long as the transfer does, so the member owns it. abandon frees it.
    headers_.reset(list);
    if (headers_)
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers_.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlConnection::OnHeader);
    // The callbacks receive this pointer, so the object must not move while a transfer is
    // attached.
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlConnection::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
}

void CurlConnection::start(const CurlRequest& request, const CallLimits& limits) {
    // Detaching first ensures no callback from the previous transfer runs into the fields reset
    // below.
    abandon();
    ended_ = false;
    reading_ = false;
    bodyStarted_ = false;
    paused_ = false;
    error_ = {};
    ownError_ = {};
    httpStatus_ = 0;
    contentLength_ = -1;
    headerBytes_ = 0;
    bodyBytes_ = 0;
    maxBytes_ = -1;
    sink_ = nullptr;
    lastServerLine_.clear();
    if (!valid()) {
        fail(CURLE_FAILED_INIT);
        return;
    }
    // These members must be set before applyOptions, which reads them.
    url_ = request.url;
    user_ = request.user;
    password_ = request.password;
    applyOptions(request);
    attachment_ = CurlAttachment(multi_.get(), easy_.get());
    if (!attachment_.attached()) {
        fail(CURLE_FAILED_INIT);
        return;
    }
    // This is the starting point for the receive timeout; the callbacks move it forward.
    lastByte_ = Clock::now();
    drive(/*untilBody=*/true, limits);
}

void CurlConnection::finish(ByteSink* sink, std::int64_t maxBytes, const CallLimits& limits) {
    // The transfer can already have ended during start, for example after a failure or an answer
    // with no body.
    if (ended_)
        return;
    sink_ = sink;
    maxBytes_ = maxBytes;
    reading_ = true;
    lastByte_ = Clock::now();
    // A declared length over the cap is refused before any byte reaches the sink. For example, a
    // cap of 1000 against a Content-Length of 5000 fails at once. A negative cap means there is no
    // limit.
    if (maxBytes >= 0 && contentLength_ > maxBytes) {
        fail(CURLE_FILESIZE_EXCEEDED);
        return;
    }
    if (paused_) {
        paused_ = false;
        // The block held back at the start is delivered from inside this call.
        curl_easy_pause(easy_.get(), CURLPAUSE_CONT);
        rethrowCaptured();
    }
    drive(/*untilBody=*/false, limits);
}

void CurlConnection::abandon() {
    // Calling abandon twice is harmless. Clearing sink_ keeps late data from being written
    // anywhere.
    attachment_.detach();
    headers_.reset();
    sink_ = nullptr;
    ended_ = true;
}

void CurlConnection::fail(int code, const QString& text) {
    // Only the first failure is recorded. A later timeout cannot hide an earlier error from a
    // callback.
    if (!error_.failed())
        error_ = TransportError{code, text.isEmpty() ? codeText(code) : text};
    abandon();
}

void CurlConnection::rethrowCaptured() {
    if (captured_) {
        std::exception_ptr error = std::exchange(captured_, nullptr);
        // The connection is ended before the exception leaves, so a caller that catches it sees a
        // finished transfer.
        abandon();
        std::rethrow_exception(error);
    }
}

void CurlConnection::drive(bool untilBody, const CallLimits& limits) {
    const auto receiveTimeOut = std::chrono::milliseconds(settings_.receiveTimeOutMs);
    while (!ended_) {
        int running = 0;
        curl_multi_perform(multi_.get(), &running);
        rethrowCaptured();
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            const int code = message->data.result;
            // Fetches the length when no header provided one, for example for an FTP transfer.
            if (contentLength_ < 0) {
                curl_off_t total = -1;
                if (curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total) ==
                    CURLE_OK)
                    contentLength_ = total;
            }
            // A callback that returns 0 makes libcurl report a generic write error, so the
            // callback's own reason is preferred.
            if (ownError_.failed())
                fail(ownError_.code, ownError_.text);
            else if (code != CURLE_OK)
                fail(code);
            else
                abandon();
        }
        // When untilBody is set, start returns as soon as the first body block has arrived and
        // been held back.
        if (ended_ || (untilBody && bodyStarted_))
            return;
        const Clock::time_point now = Clock::now();
        if (limits.stopRequested()) {
            fail(CURLE_ABORTED_BY_CALLBACK);
            return;
        }
        // lastByte_ moves only when data or headers arrive. With receiveTimeOutMs at 30000, thirty
        // seconds of silence fail the transfer.
        if (now >= limits.deadline ||
            (receiveTimeOut.count() > 0 && now - lastByte_ >= receiveTimeOut)) {
            fail(CURLE_OPERATION_TIMEDOUT);
            return;
        }
        // Polls for at most 50 ms, or less when the deadline is closer. The wait is rounded up and
        // is never below 1 ms: a deadline 12.3 ms away waits 13 ms, and one 0.2 ms away waits 1
        // ms.
        auto wait = std::chrono::milliseconds(kPollMs);
        if (limits.deadline != Clock::time_point::max())
            wait =
                std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(limits.deadline - now));
        curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(std::max<long>(1, wait.count())),
                        nullptr);
    }
}

std::size_t CurlConnection::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* connection = static_cast<CurlConnection*>(self);
    try {
        // libcurl delivers size × count bytes. A return value that differs from that length aborts
        // the transfer.
        return connection->header(data, size * count);
    } catch (...) {
        connection->captured_ = std::current_exception();
        return 0;
    }
}

std::size_t CurlConnection::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
    auto* connection = static_cast<CurlConnection*>(self);
    try {
        return connection->write(data, size * count);
    } catch (...) {
        connection->captured_ = std::current_exception();
        return 0;
    }
}

// Keeps the status of the last HTTP answer (redirects and interim answers come first), refuses
// an answer with conflicting or malformed lengths or oversized headers, and remembers the last
// reply line of any protocol, which FTP failures are explained by.
std::size_t CurlConnection::header(const char* data, std::size_t length) {
    lastByte_ = Clock::now();
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(length)).trimmed();
    // Each status line starts a new answer. "HTTP/1.1 302 Found" sets 302, and the length and
    // header count restart, so headers from a redirect do not count against the final answer.
    if (line.startsWith("HTTP/")) {
        const QList<QByteArray> parts = line.split(' ');
        httpStatus_ = parts.size() > 1 ? parts[1].toLong() : 0;
        contentLength_ = -1;
        headerBytes_ = 0;
    }
    headerBytes_ += static_cast<std::int64_t>(length);
    if (headerBytes_ > kMaxHeaderBytes) {
        ownError_ = {CURLE_WEIRD_SERVER_REPLY, QStringLiteral("Response headers too large")};
        return 0;
    }
    // The header name is matched case-insensitively. A repeated header with the same value is
    // accepted, while values 10 and 12 are refused.
    if (line.size() > 15 && line.left(15).toLower() == "content-length:") {
        std::int64_t value = -1;
        if (!ParseLength(line.mid(15).trimmed(), value) ||
            (contentLength_ >= 0 && contentLength_ != value)) {
            ownError_ = {CURLE_WEIRD_SERVER_REPLY,
                         QStringLiteral("Invalid or conflicting Content-Length")};
            return 0;
        }
        contentLength_ = value;
    }
    // The empty line that ends the headers does not overwrite the last real reply line.
    if (!line.isEmpty())
        lastServerLine_ = QString::fromLatin1(line);
    return length;
}

std::size_t CurlConnection::write(const char* data, std::size_t length) {
    lastByte_ = Clock::now();
    // The first body block is held back by pausing, and libcurl delivers it again after the pause
    // ends.
    if (!reading_) {
        // The answer is complete up to its body: hold the body back until the caller has
        // looked at the answer and asked for it.
        bodyStarted_ = true;
        paused_ = true;
        if (contentLength_ < 0) {
            curl_off_t total = -1;
            if (curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total) ==
                CURLE_OK)
                contentLength_ = total;
        }
        return CURL_WRITEFUNC_PAUSE;
    }
    bodyStarted_ = true;
    bodyBytes_ += static_cast<std::int64_t>(length);
    // The cap counts bytes before they reach the sink. With a cap of 100, blocks of 64 and then 64
    // fail at 128, so the second block is never written.
    if (maxBytes_ >= 0 && bodyBytes_ > maxBytes_) {
        ownError_ = {CURLE_FILESIZE_EXCEEDED, codeText(CURLE_FILESIZE_EXCEEDED)};
        return 0;
    }
    // With no sink, the body is counted and then discarded.
    if (!sink_)
        return length;
    if (!sink_->write(data, length)) {
        ownError_ = {CURLE_WRITE_ERROR, codeText(CURLE_WRITE_ERROR)};
        return 0;
    }
    return length;
}

} // namespace selfupdate
