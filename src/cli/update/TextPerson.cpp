#include "cli/update/TextPerson.h"

namespace updatecli {

bool TextPerson::AskLogin(const QString& caption, QString&, QString&) {
    err_ << "tessalune-update: " << caption
         << ": credentials needed; give them with --set UserID=... --set Password=...\n";
    err_.flush();
    return false;
}

} // namespace updatecli
