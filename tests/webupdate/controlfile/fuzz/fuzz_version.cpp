// Version texts: any input parses, and a rendered version reads back as itself.
#include "VersionText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const version::tfvi v = webupdate::ParseVersionText(text);
    const QString rendered = webupdate::VersionToText(v);
    if (!(webupdate::ParseVersionText(rendered) == v) ||
        webupdate::VersionToText(webupdate::ParseVersionText(rendered)) != rendered) {
        __builtin_trap();
    }
    return 0;
}
