// The engine's person on the command line: nothing can be asked interactively, so a login
// prompt becomes a hint on standard error and is answered "cancel"; errors are already printed
// as report lines.
#pragma once

#include "selfupdate/engine/PersonInterface.h"

#include <QTextStream>

namespace updatecli {

class TextPerson : public selfupdate::PersonInterface {
public:
    explicit TextPerson(QTextStream& err) : err_(err) {}

    bool AskLogin(const QString& caption, QString& user, QString& password) override;

private:
    QTextStream& err_;
};

} // namespace updatecli
