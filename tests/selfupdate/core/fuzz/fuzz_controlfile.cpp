// Hostile control files: decoding, parsing and every typed read on the result.
#include "selfupdate/core/Codepage.h"
#include "selfupdate/core/ControlFile.h"
#include "selfupdate/core/IniDocument.h"
#include "selfupdate/core/VersionText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const selfupdate::IniDocument doc =
        selfupdate::IniDocument::Parse(selfupdate::DecodeControlFileText(bytes));

    selfupdate::PrefixFolders folders;
    folders.app = QStringLiteral("/opt/app");
    folders.roamingAppData = QStringLiteral("/home/u/.config");
    for (const QString& section : doc.sectionNames()) {
        if (!doc.hasSection(section)) {
            __builtin_trap(); // a listed section must be found again
        }
        for (const QString& key : doc.keys(section)) {
            const auto value = doc.value(section, key);
            if (!value) {
                __builtin_trap(); // a listed key must be found again
            }
            selfupdate::ParseControlInteger(*value);
            selfupdate::ParseVersionText(*value);
            selfupdate::ExpandPrefixes(*value, folders);
            selfupdate::UnescapeLineBreaks(*value);
        }
        selfupdate::ParseUpdateDateTime(
            doc.value(section, QStringLiteral("date")).value_or(QString()),
            doc.value(section, QStringLiteral("time")).value_or(QString()));
    }
    return 0;
}
