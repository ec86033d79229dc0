/*
 * Runs one request at a time on a single reused libcurl easy handle. perform resets the handle,
 * applies the session's options and the request's, and points the header, body and progress
 * callbacks at a Transfer on its stack that links the request to its result. It then blocks in
 * curl_easy_perform. The callbacks fill the CurlResult with the status, the announced length and
 * the last server line, pass body chunks to the request's functions, and abort when those return
 * false. Global libcurl setup runs once per process.
 */
#include "selfupdate/transport/CurlSession.h"

#include <curl/curl.h>

#include <mutex>

namespace selfupdate {

namespace {

// Ties the callbacks to the running request, its result and the handle. It can live on perform's
// stack because libcurl calls these callbacks only inside curl_easy_perform.
struct Transfer {
    const CurlRequest* request = nullptr;
    CurlResult* result = nullptr;
    CURL* curl = nullptr;
};

void GlobalInitOnce() {
    static std::once_flag once;
    // call_once makes the global setup happen once, even when sessions are built on several
    // threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Keeps the status of the last HTTP response (redirects and interim answers come first) and the
// last reply line of any protocol, which FTP failures are explained by.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(length)).trimmed();
    if (line.startsWith("HTTP/")) {
        const QList<QByteArray> parts = line.split(' ');
        // Each status line overwrites the previous one, so after a 301 and then "HTTP/1.1 200 OK"
        // the status is 200. A status line with no second field gives 0.
        t->result->httpStatus = parts.size() > 1 ? parts[1].toLong() : 0;
    }
    if (!line.isEmpty())
        t->result->lastServerLine = QString::fromLatin1(line);
    // Returning the full length tells libcurl the line was taken; any other value would abort the
    // transfer.
    return length;
}

std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // Such chunks are reported as consumed but dropped, so the body of a redirect or an error page
    // never reaches onBody and never marks the body as started.
    if (t->result->httpStatus >= 300)
        return length; // the body of a refusal is not the file
    // On the first accepted chunk the announced length is read from the handle and onStart runs,
    // once per perform; contentLength stays -1 when the query fails.
    if (!t->result->bodyStarted) {
        t->result->bodyStarted = true;
        curl_off_t total = -1;
        if (curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total) == CURLE_OK)
            t->result->contentLength = total;
        if (t->request->onStart)
            t->request->onStart(t->result->contentLength);
    }
    if (t->request->onBody && !t->request->onBody(data, length)) {
        t->result->stoppedByBody = true;
        // Returning 0 makes libcurl stop with a write error; stoppedByBody lets the caller tell
        // this stop from a network failure.
        return 0;
    }
    return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->request->onIdle && !t->request->onIdle()) {
        t->result->stoppedByIdle = true;
        // A non-zero return aborts the transfer. libcurl calls this callback periodically,
        // including while no data arrives, which is where onIdle gets polled.
        return 1;
    }
    return 0;
}

} // namespace

CurlSession::CurlSession(const InternetOptions& options) : m_options(options) {
    GlobalInitOnce();
    m_curl = curl_easy_init();
}

CurlSession::~CurlSession() {
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

QString CurlSession::codeText(int code) {
    return QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(code)));
}

void CurlSession::applyOptions(const CurlRequest& request) {
    // Reset clears every option left by the previous request, such as NOBODY, while the handle
    // keeps its open connections.
    curl_easy_reset(m_curl);
    curl_easy_setopt(m_curl, CURLOPT_USERAGENT, m_options.agent.toUtf8().constData());
    if (!m_options.proxy.isEmpty())
        curl_easy_setopt(m_curl, CURLOPT_PROXY, m_options.proxy.toUtf8().constData());
    if (m_options.connectTimeoutMs > 0)
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, m_options.connectTimeoutMs);
    if (m_options.receiveTimeoutMs > 0) {
        // No byte for the whole receive time-out ends the transfer; the check runs per second.
        const long seconds = (m_options.receiveTimeoutMs + 999) / 1000;
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, seconds);
        curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    }
    if (m_options.ignoreCertificates) {
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    // Six lowercased bytes are enough to tell "http:" from "https:". The connection flags below
    // apply only to HTTP, so an FTP request never gets them.
    const QByteArray scheme = request.url.left(6).toLower();
    const bool isHttp = scheme.startsWith("http:") || scheme.startsWith("https:");
    if (isHttp) {
        curl_easy_setopt(m_curl, CURLOPT_FRESH_CONNECT, m_options.reuseConnection ? 0L : 1L);
        curl_easy_setopt(m_curl, CURLOPT_FORBID_REUSE, m_options.keepAlive ? 0L : 1L);
    }
    curl_easy_setopt(m_curl, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_BUFFERSIZE, 64L * 1024L);
    curl_easy_setopt(m_curl, CURLOPT_FTP_USE_EPSV, 1L);
    if (!request.ftpPassive)
        curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
    // Credentials are set only when both user and password are non-empty; otherwise none are set
    // at all.
    if (!request.user.isEmpty() && !request.password.isEmpty()) {
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, request.user.constData());
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, request.password.constData());
    }
    if (request.headOnly)
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
}

CurlResult CurlSession::perform(const CurlRequest& request) {
    CurlResult result;
    if (!m_curl) {
        result.code = CURLE_FAILED_INIT;
        return result;
    }
    applyOptions(request);
    curl_slist* headers = nullptr;
    for (const QByteArray& h : request.headers)
        headers = curl_slist_append(headers, h.constData());
    if (headers)
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);

    Transfer transfer{&request, &result, m_curl};
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);

    result.code = curl_easy_perform(m_curl);
    // A head-only request writes no body, so its size is read here when the write callback never
    // read it.
    if (result.contentLength < 0) {
        curl_off_t total = -1;
        if (curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total) == CURLE_OK)
            result.contentLength = total;
    }
    if (headers) {
        // The option is cleared before the list is freed, so the handle keeps no pointer to freed
        // memory.
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
    }
    return result;
}

} // namespace selfupdate
