// Hostile control files: decoding, parsing and every typed read on the result.
#include "ini/IniFile.h"
#include "selfupdate/core/Codepage.h"
#include "selfupdate/core/ControlFile.h"
#include "selfupdate/core/VersionText.h"

#include <cstddef>
#include <cstdint>

namespace {

// Decodes the bytes as UTF-8; any invalid sequence becomes a replacement character, so every input
// yields some text.
QString Text(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A missing key gives a null QString, so the date and time parser runs for every section whether
// or not it has those keys.
QString ValueOr(const ini::IniFile& doc, std::string_view section, std::string_view key) {
    const auto value = doc.Find(section, key);
    return value ? Text(*value) : QString();
}

} // namespace

// Each typed read's result is discarded: only a crash inside a parser or one of the two traps
// fails a run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ini::IniFile doc(selfupdate::ControlFileTextAsUtf8(bytes));

    // Only app and roamingAppData are set, so tokens for the other folders expand from defaults.
    selfupdate::PrefixFolders folders;
    folders.app = QStringLiteral("/opt/app");
    folders.roamingAppData = QStringLiteral("/home/u/.config");
    // SectionNames, HasSection, Keys and Find must agree: each name the lister gives must be found
    // again by lookup.
    for (const std::string_view section : doc.SectionNames()) {
        if (!doc.HasSection(section)) {
            __builtin_trap(); // a listed section must be found again
        }
        for (const std::string_view key : doc.Keys(section)) {
            const auto value = doc.Find(section, key);
            if (!value) {
                __builtin_trap(); // a listed key must be found again
            }
            const QString text = Text(*value);
            selfupdate::ParseControlInteger(text);
            selfupdate::ParseVersionText(text);
            selfupdate::ExpandPrefixes(text, folders);
            selfupdate::UnescapeLineBreaks(text);
        }
        selfupdate::ParseUpdateDateTime(ValueOr(doc, section, "date"),
                                        ValueOr(doc, section, "time"));
    }
    return 0;
}
