/*
 * Supplies the program's fixed web addresses, the text shown when no browser starts, and the
 * default opener, which tries the desktop browser first and falls back to a modal box.
 */
#include "ui/content/WebAddresses.h"

#include <QDesktopServices>
#include <QMessageBox>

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

QString NoBrowserText(const QUrl& address) {
    return QStringLiteral("Não foi possível abrir um navegador de Internet.\n\n"
                          "Para ver a página, copie este endereço para o navegador:\n%1")
        .arg(address.toString());
}

UrlOpener DefaultUrlOpener() {
    return [](const QUrl& address) {
        // openUrl returns false when nothing could be started for the address; only then is the
        // box shown.
        if (QDesktopServices::openUrl(address))
            return;
        QMessageBox box(QMessageBox::Information, QStringLiteral("Informação"),
                        NoBrowserText(address), QMessageBox::Ok);
        box.setObjectName(QStringLiteral("NoBrowserBox"));
        // Selectable text lets the address in the message be copied by hand.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        box.exec();
    };
}

} // namespace content
