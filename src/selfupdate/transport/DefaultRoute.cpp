#include "selfupdate/transport/DefaultRoute.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace selfupdate {

namespace {

// /proc/net/route: Iface Destination Gateway Flags ... Mask; a default route has destination
// and mask 0 and the "up" flag (1).
bool Ipv4TableHasDefault(const QString& table) {
    const QStringList lines = table.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f =
            lines[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (f.size() < 8)
            continue;
        bool okFlags = false;
        const uint flags = f[3].toUInt(&okFlags, 16);
        if (okFlags && (flags & 1u) && f[1] == QLatin1String("00000000") &&
            f[7] == QLatin1String("00000000"))
            return true;
    }
    return false;
}

// /proc/net/ipv6_route: dest dest_len src src_len next_hop metric refcnt use flags iface;
// a default route is ::/0, up (flag 1) and not a reject route (flag 0x200).
bool Ipv6TableHasDefault(const QString& table) {
    const QString zero(32, QLatin1Char('0'));
    for (const QString& line : table.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f =
            line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (f.size() < 10)
            continue;
        bool okFlags = false;
        const uint flags = f[8].toUInt(&okFlags, 16);
        if (okFlags && (flags & 1u) && !(flags & 0x200u) && f[0] == zero &&
            f[1] == QLatin1String("00") && f[9] != QLatin1String("lo"))
            return true;
    }
    return false;
}

QString ReadWhole(const QString& path, bool& ok) {
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? QString::fromLatin1(file.readAll()) : QString();
}

} // namespace

bool HasDefaultRoute(const QString& ipv4Table, const QString& ipv6Table) {
    return Ipv4TableHasDefault(ipv4Table) || Ipv6TableHasDefault(ipv6Table);
}

bool SystemHasDefaultRoute() {
    bool ok4 = false;
    bool ok6 = false;
    const QString v4 = ReadWhole(QStringLiteral("/proc/net/route"), ok4);
    const QString v6 = ReadWhole(QStringLiteral("/proc/net/ipv6_route"), ok6);
    if (!ok4 && !ok6)
        return true;
    return HasDefaultRoute(v4, v6);
}

} // namespace selfupdate
