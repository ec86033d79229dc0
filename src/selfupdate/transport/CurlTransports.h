// The HTTP(S) and FTP transports over libcurl, behind one call. Programs link them directly;
// the windowed program takes them from its network module on first use instead
// (NetworkModule.h), so a start that makes no transfer loads no part of libcurl's tree.
#pragma once

#include "selfupdate/transport/Transport.h"

#include <memory>

namespace selfupdate {

enum class CurlProtocol { http, ftp };

// A new, unconnected transport; null when libcurl (or the module that carries it) cannot start.
std::shared_ptr<Transport> NewCurlTransport(CurlProtocol protocol,
                                            const TransportSettings& settings);

} // namespace selfupdate
