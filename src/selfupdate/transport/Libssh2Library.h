// libssh2, loaded with dlopen the first time an SFTP connection is made, so the program
// starts and runs on machines without it; and owners that free its handles in the right way.
#pragma once

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <QString>

#include <memory>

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

// The SSH session: disconnected (when the handshake had completed) and freed.
class SshSessionOwner {
public:
    SshSessionOwner() = default;
    SshSessionOwner(const Libssh2Api& api, LIBSSH2_SESSION* session)
        : api_(&api), session_(session) {}
    ~SshSessionOwner() { reset(); }
    SshSessionOwner(SshSessionOwner&& other) noexcept { *this = std::move(other); }
    SshSessionOwner& operator=(SshSessionOwner&& other) noexcept;

    LIBSSH2_SESSION* get() const { return session_; }
    explicit operator bool() const { return session_ != nullptr; }
    // After a completed handshake the server is told why we leave.
    void setStarted() { started_ = true; }
    void reset();

private:
    const Libssh2Api* api_ = nullptr;
    LIBSSH2_SESSION* session_ = nullptr;
    bool started_ = false;
};

// The SFTP channel: shut down.
class SftpChannelOwner {
public:
    SftpChannelOwner() = default;
    SftpChannelOwner(const Libssh2Api& api, LIBSSH2_SFTP* channel) : api_(&api), sftp_(channel) {}
    ~SftpChannelOwner() { reset(); }
    SftpChannelOwner(SftpChannelOwner&& other) noexcept { *this = std::move(other); }
    SftpChannelOwner& operator=(SftpChannelOwner&& other) noexcept;

    LIBSSH2_SFTP* get() const { return sftp_; }
    explicit operator bool() const { return sftp_ != nullptr; }
    void reset();

private:
    const Libssh2Api* api_ = nullptr;
    LIBSSH2_SFTP* sftp_ = nullptr;
};

// An open remote file or folder: closed.
class SftpHandleOwner {
public:
    SftpHandleOwner() = default;
    SftpHandleOwner(const Libssh2Api& api, LIBSSH2_SFTP_HANDLE* handle)
        : api_(&api), handle_(handle) {}
    ~SftpHandleOwner() { reset(); }
    SftpHandleOwner(SftpHandleOwner&& other) noexcept { *this = std::move(other); }
    SftpHandleOwner& operator=(SftpHandleOwner&& other) noexcept;

    LIBSSH2_SFTP_HANDLE* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset();

private:
    const Libssh2Api* api_ = nullptr;
    LIBSSH2_SFTP_HANDLE* handle_ = nullptr;
};

} // namespace selfupdate
