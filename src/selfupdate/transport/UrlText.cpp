/*
 * Slices transfer addresses as plain text, without parsing them as URLs, except that ProxyUrl
 * percent-encodes credentials through QUrl. The functions keep no state and do not depend on each
 * other.
 */
#include "selfupdate/transport/UrlText.h"

#include <QUrl>

namespace selfupdate {

QString FileNameOfUrl(const QString& url) {
    QString name = url;
    // lastIndexOf gives -1 when there is no slash, so mid(0) keeps the whole text. Backslashes are
    // cut next, so "C:\dir\f.txt?v=2" gives "f.txt".
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    const qsizetype query = name.indexOf(QLatin1Char('?'));
    if (query >= 0)
        name.truncate(query);
    return name;
}

QString DomainOfUrl(const QString& url) {
    QString domain = url;
    const qsizetype scheme = domain.indexOf(QStringLiteral("://"));
    if (scheme >= 0)
        domain = domain.mid(scheme + 3);
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('\\')}) {
        const qsizetype at = domain.indexOf(stop);
        if (at >= 0)
            domain.truncate(at);
    }
    return domain;
}

QString ProxyUrl(const QString& url, const QString& user, const QString& password) {
    static const QString scheme = QStringLiteral("http://");
    if (user.isEmpty() || !url.startsWith(scheme, Qt::CaseInsensitive))
        return url;
    // Percent-encoded, so that a password holding "@", ":", "/" or "?" cannot move the request
    // to another host or file.
    return scheme + QString::fromLatin1(QUrl::toPercentEncoding(user)) + QLatin1Char(':') +
           QString::fromLatin1(QUrl::toPercentEncoding(password)) + QLatin1Char('@') +
           url.mid(scheme.size());
}

bool AddressSchemeAccepted(const QString& address) {
    const qsizetype separator = address.indexOf(QStringLiteral("://"));
    if (separator < 0)
        return true; // a local path
    const QString scheme = address.left(separator).toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp") || scheme == QLatin1String("sftp");
}

QByteArray BasicCredentials(const QString& user, const QString& password) {
    const QString plain = user + QLatin1Char(':') + password;
    QByteArray lowBytes;
    lowBytes.reserve(plain.size());
    // Latin-1 characters come through as their own byte, while U+0100 becomes 0x00.
    for (const QChar c : plain)
        lowBytes.append(static_cast<char>(c.unicode() & 0xFFu));
    return lowBytes.toBase64();
}

} // namespace selfupdate
