// libssh2, loaded with dlopen the first time an SFTP connection is made, so the program
// starts and runs on machines without it; and owners that release its handles.
#pragma once

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <QString>

#include <utility>

namespace selfupdate {

// The library's calls we use, resolved from the loaded library.
struct Libssh2Api {
    decltype(&::libssh2_init) init = nullptr;
    decltype(&::libssh2_session_init_ex) session_init_ex = nullptr;
    decltype(&::libssh2_session_startup) session_startup = nullptr;
    decltype(&::libssh2_session_set_blocking) session_set_blocking = nullptr;
    decltype(&::libssh2_session_hostkey) session_hostkey = nullptr;
    decltype(&::libssh2_userauth_list) userauth_list = nullptr;
    decltype(&::libssh2_userauth_authenticated) userauth_authenticated = nullptr;
    decltype(&::libssh2_userauth_password_ex) userauth_password_ex = nullptr;
    decltype(&::libssh2_session_last_error) session_last_error = nullptr;
    decltype(&::libssh2_session_disconnect_ex) session_disconnect_ex = nullptr;
    decltype(&::libssh2_session_free) session_free = nullptr;
    decltype(&::libssh2_sftp_init) sftp_init = nullptr;
    decltype(&::libssh2_sftp_shutdown) sftp_shutdown = nullptr;
    decltype(&::libssh2_sftp_open_ex) sftp_open_ex = nullptr;
    decltype(&::libssh2_sftp_read) sftp_read = nullptr;
    decltype(&::libssh2_sftp_close_handle) sftp_close_handle = nullptr;
    decltype(&::libssh2_sftp_stat_ex) sftp_stat_ex = nullptr;
};

// The shared-object name we look for.
inline constexpr const char* kLibssh2Name = "libssh2.so.1";

struct Libssh2Load {
    const Libssh2Api* api = nullptr; // null when the library is unusable
    // When api is null: "Unable to initialize <name>", the argument of report 980.
    QString failure;
    QString detail; // the loader's own message, for diagnostics
};

// Loads the library of that name once per process and initialises it (libssh2_init); later
// calls return the same result. The library stays loaded until the process ends. Thread-safe.
Libssh2Load LoadLibssh2(const char* name = kLibssh2Name);

// Owns one handle of the library and releases it with the call named by Release, a member of
// Libssh2Api.
template <typename Handle, auto Release>
class Libssh2Owner {
public:
    Libssh2Owner() = default;
    Libssh2Owner(const Libssh2Api& api, Handle* handle) : api_(&api), handle_(handle) {}
    ~Libssh2Owner() { reset(); }
    Libssh2Owner(Libssh2Owner&& other) noexcept
        : api_(other.api_), handle_(std::exchange(other.handle_, nullptr)) {}
    Libssh2Owner& operator=(Libssh2Owner&& other) noexcept {
        if (this != &other) {
            reset();
            api_ = other.api_;
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }

    Handle* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset() {
        if (handle_ != nullptr)
            (api_->*Release)(handle_);
        handle_ = nullptr;
    }

private:
    const Libssh2Api* api_ = nullptr;
    Handle* handle_ = nullptr;
};

// The SSH session (freed; saying goodbye first is the session's business), the SFTP channel
// (shut down) and an open remote file or folder (closed).
using SshSessionOwner = Libssh2Owner<LIBSSH2_SESSION, &Libssh2Api::session_free>;
using SftpChannelOwner = Libssh2Owner<LIBSSH2_SFTP, &Libssh2Api::sftp_shutdown>;
using SftpHandleOwner = Libssh2Owner<LIBSSH2_SFTP_HANDLE, &Libssh2Api::sftp_close_handle>;

} // namespace selfupdate
