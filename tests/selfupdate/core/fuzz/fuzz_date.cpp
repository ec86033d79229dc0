// Dates and times: the first byte picks the formats, the rest is "date\ntime".
#include "selfupdate/core/UpdateDateTime.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const selfupdate::DateTimeFormats kFormats[] = {
        {},
        {QStringLiteral("yyyy-mm-dd"), QLatin1Char('-'), QStringLiteral("hh.nn"), QLatin1Char('.')},
        {QStringLiteral("m/d/yy"), QLatin1Char('/'), QStringLiteral("hh:nn:ss"), QLatin1Char(':')},
        {QStringLiteral(""), QLatin1Char(' '), QStringLiteral(""), QLatin1Char(' ')},
    };
    const auto& formats = kFormats[data[0] % 4];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                           static_cast<qsizetype>(size - 1));
    const QDateTime parsed = selfupdate::ParseUpdateDateTime(
        text.section(QLatin1Char('\n'), 0, 0), text.section(QLatin1Char('\n'), 1), formats);
    if (!parsed.isValid()) {
        __builtin_trap(); // every input gives a date, at worst 1 January 1980
    }
    return 0;
}
