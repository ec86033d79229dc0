// Hostile control files: decoding, parsing and every typed read on the result.
#include "Codepage.h"
#include "ControlFile.h"
#include "IniDocument.h"
#include "VersionText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A view over the fuzzer's bytes, without copying them.
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const webupdate::IniDocument doc =
        webupdate::IniDocument::Parse(webupdate::DecodeControlFileText(bytes));

    // Fixed folders give ExpandPrefixes real paths to substitute into values.
    webupdate::PrefixFolders folders;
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
            // The results are discarded; only crashes or sanitizer reports count.
            webupdate::ParseControlInteger(*value);
            webupdate::ParseVersionText(*value);
            webupdate::ExpandPrefixes(*value, folders);
            webupdate::UnescapeLineBreaks(*value);
        }
        // Sections without a date or time key pass empty strings, so the empty case is exercised
        // as well.
        webupdate::ParseUpdateDateTime(
            doc.value(section, QStringLiteral("date")).value_or(QString()),
            doc.value(section, QStringLiteral("time")).value_or(QString()));
    }
    return 0;
}
