/*
 * Rewrites the argument list before it is parsed further. Each "--public-key KEY" pair becomes
 * "--set PublicKeys=..." with the keys re-encoded in base64. All other arguments pass through in
 * order.
 */
#include "cli/update/PublicKeyOption.h"

#include "selfupdate/check/KeyFiles.h"

#include <QFile>

namespace updatecli {

std::optional<QStringList> ExpandPublicKeyOption(const QStringList& arguments, QString* error) {
    QStringList expanded;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != QLatin1String("--public-key")) {
            expanded.append(arguments[i]);
            continue;
        }
        if (i + 1 >= arguments.size()) {
            *error =
                QStringLiteral("--public-key precisa de uma chave ou de um ficheiro de chaves");
            return std::nullopt;
        }
        const QString given = arguments[++i];
        const auto keys = selfupdate::signing::ReadPublicKeys(
            QFile::exists(given) ? QFile::encodeName(given).toStdString() : given.toStdString());
        if (!keys) {
            *error =
                QStringLiteral("%1 não é uma chave pública nem um ficheiro de chaves").arg(given);
            return std::nullopt;
        }
        QStringList texts;
        for (const auto& key : *keys)
            texts.append(QString::fromStdString(selfupdate::signing::ToBase64(key)));
        // Several keys become one comma-separated value.
        expanded << QStringLiteral("--set")
                 << QStringLiteral("PublicKeys=") + texts.join(QLatin1Char(','));
    }
    return expanded;
}

} // namespace updatecli
