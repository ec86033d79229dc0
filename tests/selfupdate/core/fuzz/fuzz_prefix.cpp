// Prefix expansion and log locations: bounded work even when a replacement names a token.
#include "selfupdate/core/Prefixes.h"
#include "selfupdate/core/UpdateLog.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    selfupdate::PrefixFolders folders;
    folders.app = QStringLiteral("/opt/{APP}"); // names its own token
    folders.doc = QStringLiteral("C:\\");
    folders.tmp = QStringLiteral("{TMP");
    folders.roamingAppData = QStringLiteral("\\\\srv\\share");
    selfupdate::ExpandPrefixes(text, folders);

    // A host converter that hands back pieces of the input, braces included.
    const auto echo = [&text](const QString& token) {
        return token.isEmpty() ? text.left(64) : token + QStringLiteral("{}");
    };
    const QString expanded = selfupdate::ExpandPrefixes(text.left(64), echo);
    (void)expanded;

    const selfupdate::LogFolders logFolders{QStringLiteral("/home/u/Documentos"),
                                           QStringLiteral("/opt/app")};
    const QString path = selfupdate::ResolveLogFilePath(text, logFolders);
    if (path.contains(QStringLiteral("\\"))) {
        __builtin_trap(); // only local separators leave the resolver
    }
    return 0;
}
