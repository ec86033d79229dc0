// The windowed program's network module (tessalune_network, beside the executable): libcurl's
// transports and the archive extractors, whose libraries (libcurl with its TLS, Kerberos and
// LDAP tree; libzip, which needs the same crypto library; libmspack) make up most of what the
// program would otherwise load and relocate at every start. The program opens the module with
// dlopen on the first transfer or extraction, as it opens libssh2 and its sound output; a start
// that asks for neither loads none of them. Other programs (the command line, the companion
// updater, the tests) link the same code directly.
#pragma once

#include "selfupdate/apply/ArchiveResult.h"
#include "selfupdate/apply/LzFile.h"
#include "selfupdate/transport/CurlTransports.h"

#include <functional>

namespace selfupdate {

// Asked of every target the module's code is about to replace: the guard in force in the
// program (apply::MayReplace), which the module's own copy of the file code cannot see.
using ReplaceQuestion = std::function<bool(const QString& target)>;

struct NetworkModuleApi {
    int version = 0;
    // Null when libcurl cannot start. The module is never unloaded, so what it makes may live
    // as long as the program.
    std::shared_ptr<Transport> (*newTransport)(CurlProtocol protocol,
                                               const TransportSettings& settings) = nullptr;
    QString (*codeText)(int code) = nullptr;
    apply::ArchiveResult (*extractCabinet)(const QString& cabinet, const QString& targetFolder,
                                           const ReplaceQuestion& mayReplace) = nullptr;
    apply::ArchiveResult (*extractZip)(const QString& archive, const QString& targetFolder,
                                       const ReplaceQuestion& mayReplace) = nullptr;
    apply::LzResult (*expandOrCopy)(const QString& source, const QString& destinationFolder,
                                    const ReplaceQuestion& mayReplace) = nullptr;
};

// Raised whenever the table above changes, so a module left from another build is refused.
inline constexpr int kNetworkModuleVersion = 1;
inline constexpr char kNetworkModuleFile[] = "tessalune_network.so";
inline constexpr char kNetworkModuleEntrySymbol[] = "tessalune_network_module";
using NetworkModuleEntry = const NetworkModuleApi* (*)();

} // namespace selfupdate
