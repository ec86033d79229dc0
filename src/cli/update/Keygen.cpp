/*
 * Two key-file commands share one argument check. keygen creates a key pair, writes it to the
 * given file and prints the public key in base64. publickey reads an existing secret key file and
 * prints its public key the same way. Usage problems give 2, key or file failures give 1.
 */
#include "cli/update/Keygen.h"

#include "cli/update/UpdateCommandLine.h"
#include "selfupdate/check/KeyFiles.h"

#include <QFile>

namespace updatecli {
namespace {

bool OneKeyFile(const QStringList& arguments, const char* command, QTextStream& err) {
    // Exactly one argument, and not one starting with "--". A second file or an option is refused.
    if (arguments.size() == 1 && !arguments[0].startsWith(QLatin1String("--")))
        return true;
    err << "tessalune-update: " << command << " precisa de um FICHEIRO_DA_CHAVE\n" << kTryHelpText;
    return false;
}

} // namespace

int RunKeygen(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    if (!OneKeyFile(arguments, "keygen", err))
        return 2;
    const auto keys = selfupdate::signing::GenerateKeyPair();
    if (!keys) {
        err << "tessalune-update: não há fonte aleatória para criar a chave\n";
        return 1;
    }
    const auto written =
        selfupdate::signing::WriteNewKeyPair(QFile::encodeName(arguments[0]).toStdString(), *keys);
    if (!written.ok) {
        err << "tessalune-update: " << QString::fromStdString(written.error) << '\n';
        return 1;
    }
    out << QString::fromStdString(selfupdate::signing::ToBase64(keys->publicKey)) << '\n';
    return 0;
}

int RunPublicKey(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    if (!OneKeyFile(arguments, "publickey", err))
        return 2;
    const auto keys =
        selfupdate::signing::ReadSecretKeyFile(QFile::encodeName(arguments[0]).toStdString());
    if (!keys) {
        err << "tessalune-update: " << arguments[0] << " não é um ficheiro de chave secreta\n";
        return 1;
    }
    out << QString::fromStdString(selfupdate::signing::ToBase64(keys->publicKey)) << '\n';
    return 0;
}

} // namespace updatecli
