/*
 * Implements the command-line person: each prompt or message becomes one line on the error stream,
 * prefixed and flushed at once, and each question gets a fixed answer.
 */
#include "cli/update/TextPerson.h"

#include "selfupdate/core/PortugueseTexts.h"

namespace updatecli {

// Returning false cancels the login; the user and password references are left untouched.
bool TextPerson::AskLogin(const QString& caption, QString&, QString&) {
    err_ << "tessalune-update: " << caption
         << ": são precisas credenciais; dê-as com --set UserID=... --set Password=...\n";
    err_.flush();
    return false;
}

namespace {

// In Portuguese where the engine's text is one of its own; a publisher's text as it is.
QString OneLine(const QString& text) {
    // Carriage returns become newlines after the translation.
    return selfupdate::PortugueseUpdateText(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

bool TextPerson::AskYesNo(const QString&, const QString& question) {
    err_ << "tessalune-update: " << OneLine(question) << " (respondido: não)\n";
    err_.flush();
    return false;
}

void TextPerson::ShowMessage(const QString&, const QString& text) {
    err_ << "tessalune-update: " << OneLine(text) << '\n';
    err_.flush();
}

void TextPerson::ShowHtmlPage(const QString&, const QByteArray&, const QString& address) {
    err_ << "tessalune-update: página: " << address << '\n';
    err_.flush();
}

bool TextPerson::OpenUrl(const QString& url) {
    err_ << "tessalune-update: endereço: " << url << '\n';
    err_.flush();
    // Reports success although the address is only printed.
    return true;
}

} // namespace updatecli
