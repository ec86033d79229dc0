/*
 * Maps FTP operations onto libcurl requests built from the configured host and port, the current
 * folder and a file name, with the stored login sent on every request. connect, setFolder and
 * remoteSize run head-only requests to their end at once. open starts a data request, read
 * finishes it into a sink, and close drops it. The folder is kept only after the server accepted
 * it.
 */
#include "selfupdate/transport/FtpTransport.h"

#include "selfupdate/transport/UrlText.h"

#include <QUrl>

namespace selfupdate {

namespace {

// Refusals the server explains in its own reply line (access denied, login failed, no such
// file...): its line says more than the library's category.
TransportError Explained(TransportError error, const QString& serverLine) {
    // For the result codes in this list, a non-empty last server line replaces the error text.
    // Other codes, or an empty line, keep the library's text.
    static const int explained[] = {9, 10, 19, 67, 78};
    for (const int code : explained)
        if (error.code == code && !serverLine.isEmpty())
            error.text = serverLine;
    return error;
}

} // namespace

QByteArray FtpTransport::addressOf(const QString& folder, const QString& name) const {
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The '/' separators survive while other characters are escaped. The name is encoded with no
    // exceptions, so a '/' inside it is escaped.
    QByteArray encoded = QUrl::toPercentEncoding(path, "/");
    if (encoded.startsWith('/'))
        encoded = "%2F" + encoded.mid(1); // a folder from the server's root
    if (!encoded.isEmpty() && !encoded.endsWith('/'))
        encoded += '/';
    return QStringLiteral("ftp://%1:%2/").arg(settings_.host).arg(settings_.port).toUtf8() +
           encoded + QUrl::toPercentEncoding(name);
}

CurlRequest FtpTransport::request(const QString& folder, const QString& name, bool headOnly) const {
    CurlRequest request;
    request.url = addressOf(folder, name);
    request.headOnly = headOnly;
    request.user = user_;
    request.password = password_;
    return request;
}

TransportError FtpTransport::headOnly(const QString& folder, const QString& name,
                                      const CallLimits& limits) {
    connection_.start(request(folder, name, true), limits);
    // A null sink discards anything the request writes; finishing at once leaves the connection
    // free for the next request.
    connection_.finish(nullptr, -1, limits);
    return Explained(connection_.error(), connection_.lastServerLine());
}

TransportError FtpTransport::connect(const QString& user, const QString& password,
                                     const CallLimits& limits) {
    user_ = user.toUtf8();
    password_ = password.toUtf8();
    folder_.clear();
    // An empty folder and name address the host's root, so the request only logs in. folder_ is
    // cleared first, so later calls do not use a folder from an earlier login.
    return headOnly(QString(), QString(), limits);
}

TransportError FtpTransport::setFolder(const QString& folder, const CallLimits& limits) {
    const TransportError error = headOnly(folder, QString(), limits);
    if (!error.failed())
        folder_ = folder;
    return error;
}

TransportError FtpTransport::remoteSize(const QString& address, std::int64_t& size,
                                        const CallLimits& limits) {
    const TransportError error = headOnly(folder_, FileNameOfUrl(address), limits);
    // On failure size is -1. Otherwise it is the length the connection reports, which can itself
    // be -1 when the server gave none.
    size = error.failed() ? -1 : connection_.contentLength();
    return error;
}

OpenResult FtpTransport::open(const OpenRequest& request, const CallLimits& limits) {
    connection_.start(this->request(folder_, FileNameOfUrl(request.address), false), limits);
    OpenResult result;
    result.size = connection_.contentLength();
    // An error that arrives after the body has started is not reported here.
    if (connection_.error().failed() && !connection_.bodyStarted())
        result.error = Explained(connection_.error(), connection_.lastServerLine());
    return result;
}

ReadResult FtpTransport::read(ByteSink& sink, std::int64_t maxBytes, const CallLimits& limits) {
    connection_.finish(&sink, maxBytes, limits);
    return ReadResult{connection_.error(), connection_.bodyBytes()};
}

void FtpTransport::close() {
    connection_.abandon();
}

} // namespace selfupdate
