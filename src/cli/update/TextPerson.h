// The engine's person on the command line: nothing can be asked interactively, so a login
// prompt becomes a hint on standard error and is answered "cancel", and a question of the
// control file is answered "no"; errors are already printed as report lines. Messages, pages and
// addresses meant for the person are printed on standard error.
#pragma once

#include "selfupdate/engine/PersonInterface.h"

#include <QTextStream>

namespace updatecli {

class TextPerson : public selfupdate::PersonInterface {
public:
    explicit TextPerson(QTextStream& err) : err_(err) {}

    bool AskLogin(const QString& caption, QString& user, QString& password) override;
    bool AskYesNo(const QString& caption, const QString& question) override;
    void ShowMessage(const QString& caption, const QString& text) override;
    void ShowHtmlPage(const QString& caption, const QByteArray& html,
                      const QString& address) override;
    bool OpenUrl(const QString& url) override;

private:
    QTextStream& err_;
};

} // namespace updatecli
