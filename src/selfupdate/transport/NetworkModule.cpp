// The network module's entry: libcurl's transports and the archive extractors, compiled into
// the module with their libraries (NetworkModule.h).
#include "selfupdate/transport/NetworkModule.h"

#include "selfupdate/apply/Cabinet.h"
#include "selfupdate/apply/StagedFile.h"
#include "selfupdate/apply/ZipArchive.h"
#include "selfupdate/transport/CurlConnection.h"

namespace {

using selfupdate::ReplaceQuestion;
namespace apply = selfupdate::apply;

// The module's copy of the file code asks the program's guard through its own.
template <typename Result, typename Extract>
Result Guarded(const ReplaceQuestion& mayReplace, Extract extract) {
    // The guard lives only while extract runs, so mayReplace is the question in force for that one
    // extraction and is dropped when it returns.
    const apply::ScopedReplaceGuard guard(mayReplace);
    return extract();
}

// Each wrapper adds the mayReplace parameter to the apply function of the same name, giving the
// signature the NetworkModuleApi table expects.
apply::ArchiveResult ExtractCabinet(const QString& cabinet, const QString& targetFolder,
                                    const ReplaceQuestion& mayReplace) {
    return Guarded<apply::ArchiveResult>(
        mayReplace, [&] { return apply::ExtractCabinet(cabinet, targetFolder); });
}

apply::ArchiveResult ExtractZip(const QString& archive, const QString& targetFolder,
                                const ReplaceQuestion& mayReplace) {
    return Guarded<apply::ArchiveResult>(mayReplace,
                                         [&] { return apply::ExtractZip(archive, targetFolder); });
}

apply::LzResult ExpandOrCopy(const QString& source, const QString& destinationFolder,
                             const ReplaceQuestion& mayReplace) {
    return Guarded<apply::LzResult>(mayReplace,
                                    [&] { return apply::ExpandOrCopy(source, destinationFolder); });
}

} // namespace

// C linkage and default visibility keep the name unmangled and exported, so the loader's dlsym of
// kNetworkModuleEntrySymbol finds it; the two names must match.
extern "C" __attribute__((visibility("default"))) const selfupdate::NetworkModuleApi*
tessalune_network_module() {
    // Built once on the first call; the initialisers follow the field order of NetworkModuleApi:
    // version, newTransport, codeText, then the three extractors.
    static const selfupdate::NetworkModuleApi api{selfupdate::kNetworkModuleVersion,
                                                  &selfupdate::NewCurlTransport,
                                                  &selfupdate::CurlConnection::codeText,
                                                  &ExtractCabinet,
                                                  &ExtractZip,
                                                  &ExpandOrCopy};
    // The table is static, so the pointer stays valid as long as the module is loaded.
    return &api;
}
