/*
 * Loads libssh2 by name with dlopen, resolves every call the transports use into a Libssh2Api, and
 * runs libssh2_init. The outcome, success or failure, is cached per name in a process-wide map
 * under a mutex, so each name is opened at most once and later calls only read the cache.
 * LoadLibssh2 hands out a pointer into that cache, which is valid because map entries are never
 * erased or moved.
 */
#include "selfupdate/transport/Libssh2Library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace selfupdate {
namespace {

// The dlsym result is cast to the exact pointer type of the Libssh2Api field; true only when the
// symbol was found.
template <typename Function>
bool Resolve(void* library, const char* symbol, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, symbol));
    return function != nullptr;
}

// Every symbol is tried even after one is missing; missing keeps only the first absent name, and
// the result is true only when it stays empty.
bool ResolveAll(void* library, Libssh2Api& api, std::string& missing) {
    const auto need = [&](const char* symbol, auto& function) {
        if (!Resolve(library, symbol, function) && missing.empty())
            missing = symbol;
    };
    need("libssh2_init", api.init);
    need("libssh2_session_init_ex", api.session_init_ex);
    need("libssh2_session_startup", api.session_startup);
    need("libssh2_session_set_blocking", api.session_set_blocking);
    need("libssh2_session_hostkey", api.session_hostkey);
    need("libssh2_userauth_list", api.userauth_list);
    need("libssh2_userauth_authenticated", api.userauth_authenticated);
    need("libssh2_userauth_password_ex", api.userauth_password_ex);
    need("libssh2_session_last_error", api.session_last_error);
    need("libssh2_session_disconnect_ex", api.session_disconnect_ex);
    need("libssh2_session_free", api.session_free);
    need("libssh2_sftp_init", api.sftp_init);
    need("libssh2_sftp_shutdown", api.sftp_shutdown);
    need("libssh2_sftp_open_ex", api.sftp_open_ex);
    need("libssh2_sftp_read", api.sftp_read);
    need("libssh2_sftp_close_handle", api.sftp_close_handle);
    need("libssh2_sftp_stat_ex", api.sftp_stat_ex);
    return missing.empty();
}

// usable is set only when all symbols resolved and libssh2_init returned 0; otherwise detail says
// why.
struct LoadedLibrary {
    Libssh2Api api;
    bool usable = false;
    QString detail;
};

LoadedLibrary OpenLibrary(const std::string& name) {
    LoadedLibrary loaded;
    // RTLD_NOW binds all references at load, so a broken library fails here and not at its first
    // call; RTLD_LOCAL keeps its symbols out of the global namespace.
    void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        loaded.detail = QString::fromLocal8Bit(why != nullptr ? why : "dlopen failed");
        return loaded;
    }
    std::string missing;
    // The api pointers of a closed library are left behind, but usable stays false, so they are
    // never handed out.
    if (!ResolveAll(library, loaded.api, missing)) {
        loaded.detail = QStringLiteral("missing symbol ") + QString::fromStdString(missing);
        ::dlclose(library);
        return loaded;
    }
    // Initialised once for the life of the process; the library is never unloaded.
    const int initialised = loaded.api.init(0);
    if (initialised != 0) {
        loaded.detail = QStringLiteral("libssh2_init returned ") + QString::number(initialised);
        return loaded;
    }
    loaded.usable = true;
    return loaded;
}

} // namespace

Libssh2Load LoadLibssh2(const char* name) {
    static std::mutex guard;
    static std::map<std::string, LoadedLibrary> libraries; // by name, kept for the process
    const std::lock_guard lock(guard);
    auto found = libraries.find(name);
    // A failed load is cached too: asking again for the same name returns the same failure without
    // trying dlopen again.
    if (found == libraries.end())
        found = libraries.emplace(name, OpenLibrary(name)).first;
    // failure is filled only when api stays null; detail is copied in both cases.
    Libssh2Load result;
    result.detail = found->second.detail;
    if (found->second.usable)
        result.api = &found->second.api;
    else
        result.failure = QStringLiteral("Unable to initialize ") + QString::fromLocal8Bit(name);
    return result;
}

} // namespace selfupdate
