// The engine's Internet handle: one libcurl easy handle with the connection settings of the
// engine, reused for every request so FTP logins and HTTP connections carry over.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

typedef void CURL;

namespace selfupdate {

struct InternetOptions {
    QString agent;
    QString proxy;             // empty: the environment's proxy settings
    long connectTimeoutMs = 0; // 0: the library's own
    long receiveTimeoutMs = 0; // 0: wait as long as the peer keeps the connection
    bool ignoreCertificates = false;
    bool keepAlive = false;       // keep HTTP connections open between requests
    bool reuseConnection = false; // let an HTTP request use a connection already open
};

struct CurlRequest {
    QByteArray url;
    QList<QByteArray> headers;
    bool headOnly = false; // FTP: log in, change folder, ask the size; no data
    bool ftpPassive = true;
    QByteArray user; // FTP login; empty: anonymous
    QByteArray password;
    // Called once when the body of an accepted response starts, with its announced length
    // (-1 when unknown).
    std::function<void(std::int64_t contentLength)> onStart;
    // Each chunk of the body of an accepted response; false stops the transfer.
    std::function<bool(const char* data, std::size_t size)> onBody;
    // Called while the transfer waits; false aborts it.
    std::function<bool()> onIdle;
};

struct CurlResult {
    int code = 0;        // CURLcode
    long httpStatus = 0; // 0 when no HTTP status line arrived
    std::int64_t contentLength = -1;
    bool bodyStarted = false;
    bool stoppedByBody = false;
    bool stoppedByIdle = false;
    QString lastServerLine; // last response line, FTP replies included
};

class CurlSession {
public:
    explicit CurlSession(const InternetOptions& options);
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    bool isValid() const { return m_curl != nullptr; }
    CurlResult perform(const CurlRequest& request);

    // Text of a libcurl result code.
    static QString codeText(int code);

private:
    void applyOptions(const CurlRequest& request);

    CURL* m_curl = nullptr;
    InternetOptions m_options;
};

} // namespace selfupdate
