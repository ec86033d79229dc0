// The web addresses the program shows. The two reference addresses are written, exactly
// so, in the formula texts CALCULO_BI and CALCULO_NUIPC.
#pragma once

#include <QUrl>

#include <functional>

namespace content {

QUrl BIReferenceAddress();    // reTS1: about the check digit 0 standing for two values
QUrl NUIPCReferenceAddress(); // reTS6: the acknowledged source about criminal cases
QUrl ProgramWebSite();        // slWebSite of the about dialog

// Opens an address in the desktop's default browser. Tests swap it for a recorder.
using UrlOpener = std::function<void(const QUrl&)>;
UrlOpener DefaultUrlOpener();

} // namespace content
