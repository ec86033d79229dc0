// tessalune-update keygen KEYFILE: a new publisher key pair for signed releases.
// tessalune-update publickey KEYFILE: the public key of a secret key file, so a release built
// for a key carries exactly the key that signs it.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace updatecli {

// `arguments` are those after "keygen". Prints the public key (base64) on success; exit status
// 0, 1 when the key cannot be written (an existing KEYFILE is never overwritten), 2 for usage.
int RunKeygen(const QStringList& arguments, QTextStream& out, QTextStream& err);

// `arguments` are those after "publickey". Prints the public key (base64); exit status 0, 1
// when KEYFILE is not a secret key file, 2 for usage.
int RunPublicKey(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace updatecli
