#include "ui/content/WebAddresses.h"

#include <QDesktopServices>

namespace content {

QUrl BIReferenceAddress() {
    return QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Check_digit"));
}

QUrl NUIPCReferenceAddress() {
    return QUrl(QStringLiteral("https://www.ministeriopublico.pt/"));
}

QUrl ProgramWebSite() {
    return QUrl(QStringLiteral("https://tessalune.pt/"));
}

UrlOpener DefaultUrlOpener() {
    return [](const QUrl& address) { QDesktopServices::openUrl(address); };
}

} // namespace content
