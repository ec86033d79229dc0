/*
 * Parses and prints control-file version texts held as two 32-bit words: major and minor in
 * versionms, release and build in versionls, each in 16 bits. ParseVersionText picks the
 * separator, splits the text into at most four parts and packs them through PartOrZero and
 * NumberModulo65536. HasUnknownWord recognises the all-ones word that an unreadable fourth part
 * leaves.
 */
#include "selfupdate/core/VersionText.h"

#include <QStringList>
#include <optional>

namespace selfupdate {
namespace {

constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;

// A decimal number of any length (blanks around it allowed), taken modulo 65536.
std::optional<std::uint32_t> NumberModulo65536(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        // Reducing at every digit keeps the value below 65536, so value * 10 + 9 cannot overflow;
        // "70000" gives 4464.
        value = (value * 10u + static_cast<std::uint32_t>(c.unicode() - u'0')) % 65536u;
    }
    return value;
}

std::uint32_t PartOrZero(const QList<QStringView>& parts, qsizetype i) {
    return i < parts.size() ? NumberModulo65536(parts[i]).value_or(0u) : 0u;
}

} // namespace

version::tfvi ParseVersionText(const QString& text) {
    version::tfvi v; // the empty version
    QChar separator;
    // A comma anywhere wins, so "1,2.3" splits on commas, and its second part "2.3" then reads as
    // 0.
    if (text.contains(QLatin1Char(','))) {
        separator = QLatin1Char(',');
    } else if (text.contains(QLatin1Char('.'))) {
        separator = QLatin1Char('.');
    } else {
        // Without a separator the text is a single major number; text that is not a number leaves
        // v as the empty version.
        if (const auto p1 = NumberModulo65536(text)) {
            v.versionms = *p1 << 16;
            v.versionls = 0;
        }
        return v;
    }

    // At most four parts: whatever follows a fourth separator stays in the fourth part.
    QList<QStringView> parts;
    QStringView rest(text);
    // At most three splits are made, so "1.2.3.4.5" gives "1", "2", "3" and "4.5".
    while (parts.size() < 3) {
        const qsizetype at = rest.indexOf(separator);
        if (at < 0) {
            break;
        }
        parts.append(rest.first(at));
        rest = rest.sliced(at + 1);
    }
    parts.append(rest);

    v.versionms = (PartOrZero(parts, 0) << 16) + PartOrZero(parts, 1);
    v.versionls = 0;
    if (parts.size() >= 3) {
        v.versionls = PartOrZero(parts, 2) << 16;
    }
    if (parts.size() == 4) {
        const auto p4 = NumberModulo65536(parts[3]);
        // Unlike the other parts, an unreadable fourth part does not read as 0: it replaces the
        // whole low word with all ones.
        v.versionls = p4 ? v.versionls + *p4 : kAllOnes;
    }
    return v;
}

QString VersionToText(const version::tfvi& v) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version::Major(v))
        .arg(version::Minor(v))
        .arg(version::Release(v))
        .arg(version::Build(v));
}

bool HasUnknownWord(const version::tfvi& v) {
    return v.versionms == kAllOnes || v.versionls == kAllOnes;
}

} // namespace selfupdate
