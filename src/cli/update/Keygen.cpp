#include "cli/update/Keygen.h"

#include "selfupdate/check/KeyFiles.h"

#include <QFile>

namespace updatecli {

int RunKeygen(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    if (arguments.size() != 1 || arguments[0].startsWith(QLatin1String("--"))) {
        err << "tessalune-update: keygen needs exactly one KEYFILE\n";
        return 2;
    }
    const auto keys = selfupdate::signing::GenerateKeyPair();
    if (!keys) {
        err << "tessalune-update: no random source for a key\n";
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

} // namespace updatecli
