/*
 * Default PersonInterface bodies for a process with nobody to ask: display calls do nothing, and
 * every question returns false or 0.
 */
#include "selfupdate/engine/PersonInterface.h"

namespace selfupdate {

// Returning false leaves user and password untouched, which callers read as a cancelled login.
bool PersonInterface::AskLogin(const QString&, QString&, QString&) {
    return false;
}

void PersonInterface::ShowError(const QString&) {}

void PersonInterface::ShowFileProgress(const QString&, long, long) {}

bool PersonInterface::AskYesNo(const QString&, const QString&) {
    return false;
}

// 0 counts as nothing shown, which does not refuse the text.
int PersonInterface::ShowWhatsNew(const QStringList&) {
    return 0;
}

int PersonInterface::ShowLicence(const QStringList&) {
    return 0;
}

void PersonInterface::ShowMessage(const QString&, const QString&) {}

void PersonInterface::ShowHtmlPage(const QString&, const QByteArray&, const QString&) {}

bool PersonInterface::OpenUrl(const QString&) {
    return false;
}

void PersonInterface::CreateProgressWindow() {}

void PersonInterface::ShowProgressWindow(bool) {}

void PersonInterface::FreeProgressWindow() {}

void PersonInterface::BeginWaitWindow(const QString&, const QString&) {}

void PersonInterface::EndWaitWindow() {}

} // namespace selfupdate
