// The windowed program's side of its network module (NetworkModule.h): the transports, the
// library's texts and the archive extractors, each opening the module on first use.
#include "selfupdate/apply/Cabinet.h"
#include "selfupdate/apply/StagedFile.h"
#include "selfupdate/apply/ZipArchive.h"
#include "selfupdate/transport/CurlConnection.h"
#include "selfupdate/transport/NetworkModule.h"

#include <QString>

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace selfupdate {

namespace {

struct LoadedModule {
    const NetworkModuleApi* api = nullptr;
    QString failure; // why there is no api
};

// The module lies beside the running executable, wherever it was started from.
std::filesystem::path ModulePath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path() : self.parent_path()) / kNetworkModuleFile;
}

LoadedModule Open() {
    LoadedModule loaded;
    // Never closed: transports made by the module may live as long as the program. Bound
    // lazily, as the program's own libraries are: of libcurl's large tree only the calls a
    // transfer makes are ever resolved.
    void* module = ::dlopen(ModulePath().c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        loaded.failure = QString::fromLocal8Bit(why ? why : "dlopen failed");
        return loaded;
    }
    const auto entry =
        reinterpret_cast<NetworkModuleEntry>(::dlsym(module, kNetworkModuleEntrySymbol));
    const NetworkModuleApi* api = entry ? entry() : nullptr;
    if (!api || api->version != kNetworkModuleVersion) {
        loaded.failure = QStringLiteral("%1 is not this program's network module")
                             .arg(QString::fromLatin1(kNetworkModuleFile));
        return loaded;
    }
    loaded.api = api;
    return loaded;
}

const LoadedModule& Module() {
    static const LoadedModule loaded = Open();
    return loaded;
}

QString Unavailable() {
    return QStringLiteral("network module unavailable: ") + Module().failure;
}

ReplaceQuestion ProgramGuard() {
    return [](const QString& target) { return apply::MayReplace(target); };
}

} // namespace

std::shared_ptr<Transport> NewCurlTransport(CurlProtocol protocol,
                                            const TransportSettings& settings) {
    const NetworkModuleApi* api = Module().api;
    return api ? api->newTransport(protocol, settings) : nullptr;
}

QString CurlConnection::codeText(int code) {
    const NetworkModuleApi* api = Module().api;
    return api ? api->codeText(code) : QStringLiteral("error %1 (%2)").arg(code).arg(Unavailable());
}

namespace apply {

ArchiveResult ExtractCabinet(const QString& cabinet, const QString& targetFolder) {
    const NetworkModuleApi* api = Module().api;
    return api ? api->extractCabinet(cabinet, targetFolder, ProgramGuard())
               : ArchiveResult{false, Unavailable(), {}};
}

ArchiveResult ExtractZip(const QString& archive, const QString& targetFolder) {
    const NetworkModuleApi* api = Module().api;
    return api ? api->extractZip(archive, targetFolder, ProgramGuard())
               : ArchiveResult{false, Unavailable(), {}};
}

LzResult ExpandOrCopy(const QString& source, const QString& destinationFolder) {
    const NetworkModuleApi* api = Module().api;
    return api ? api->expandOrCopy(source, destinationFolder, ProgramGuard()) : LzResult{};
}

} // namespace apply

} // namespace selfupdate
