// Whether the machine has a default route, our stand-in for "connected to the Internet".
#pragma once

#include <QString>

namespace selfupdate {

// ipv4Table is the text of /proc/net/route, ipv6Table that of /proc/net/ipv6_route.
bool HasDefaultRoute(const QString& ipv4Table, const QString& ipv6Table);

// Reads the kernel's routing tables; true when they cannot be read (nothing to ask).
bool SystemHasDefaultRoute();

} // namespace selfupdate
