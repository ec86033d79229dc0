// tessalune-update keygen KEYFILE: a new publisher key pair for signed releases.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace updatecli {

// `arguments` are those after "keygen". Prints the public key (base64) on success; exit status
// 0, 1 when the key cannot be written (an existing KEYFILE is never overwritten), 2 for usage.
int RunKeygen(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace updatecli
