// The web addresses the program shows. The two reference addresses are written, exactly
// so, in the formula texts CALCULO_BI and CALCULO_NUIPC.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace content {

QUrl BIReferenceAddress();    // reTS1: about the check digit 0 standing for two values
QUrl NUIPCReferenceAddress(); // reTS6: the acknowledged source about criminal cases
QUrl ProgramWebSite();        // slWebSite of the about dialog

// What the person reads when no browser could be started: the address to open by hand.
QString NoBrowserText(const QUrl& address);

// Opens an address in the desktop's default browser, and says so in a box when no browser
// can be started (the address can be copied from it). Tests swap it for a recorder.
using UrlOpener = std::function<void(const QUrl&)>;
UrlOpener DefaultUrlOpener();

} // namespace content
