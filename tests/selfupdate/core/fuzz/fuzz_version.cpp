// Version texts: any input parses, and a rendered version reads back as itself.
#include "selfupdate/core/VersionText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const version::tfvi v = selfupdate::ParseVersionText(text);
    const QString rendered = selfupdate::VersionToText(v);
    if (!(selfupdate::ParseVersionText(rendered) == v) ||
        selfupdate::VersionToText(selfupdate::ParseVersionText(rendered)) != rendered) {
        __builtin_trap();
    }
    return 0;
}
