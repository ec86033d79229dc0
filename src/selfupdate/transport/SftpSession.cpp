/*
 * Downloads files over SFTP with a dynamically loaded libssh2. connect opens a TCP socket, loads
 * the library, starts the SSH session, checks the server's host key against the store before any
 * credential is sent, logs in by password and opens the SFTP channel. openFile checks the folder
 * and opens one remote file, and readFile streams it to a sink in blocks, closing it at the end.
 * abort may come from another thread: it shares aborted_ and socket_ with the transfer under
 * socketGuard_ and works by interrupting the socket. disconnect releases file, channel, session
 * and socket in that order.
 */
#include "selfupdate/transport/SftpSession.h"

#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/transport/HostKeyStore.h"
#include "selfupdate/transport/SftpPaths.h"

#include <QByteArray>

#include <algorithm>
#include <utility>
#include <vector>

namespace selfupdate {
namespace {

// Codes of the SFTP reports (error code, status code).
constexpr int kConnectError = 5;
constexpr int kConnectStatus = 3;
constexpr int kFolderError = 8;
constexpr int kOpenStatus = 13;
// Description of our disconnect, which the server logs.
constexpr char kGoodbye[] = "Going to shutdown. Bye.";

// Lengths passed to libssh2 are byte counts narrowed to unsigned int.
unsigned int LengthOf(const QByteArray& bytes) {
    return static_cast<unsigned int>(bytes.size());
}

} // namespace

SftpSession::SftpSession(SftpSettings settings, SftpCallbacks callbacks)
    : settings_(std::move(settings)), callbacks_(std::move(callbacks)) {}

SftpSession::~SftpSession() {
    disconnect();
}

// Every attempt starts from nothing: disconnect drops any earlier session, and aborted_ is cleared
// so an abort of an earlier connection does not stop this one.
bool SftpSession::connect() {
    disconnect();
    {
        const std::lock_guard lock(socketGuard_);
        aborted_ = false;
    }
    TcpConnection tcp = ConnectTcp4(settings_.host, settings_.port,
                                    {settings_.socketBufferLength, settings_.connectTimeoutMs});
    // A name that cannot be resolved and a socket that cannot be opened are reported with
    // different texts.
    if (!tcp.resolved) {
        reportConnectFailure(tcp.resolveFailure);
        return false;
    }
    if (!tcp.socket.isOpen()) {
        reportConnectFailure(QStringLiteral("Cannot open socket"));
        return false;
    }
    // From here on abort can interrupt the connection; on any later failure the socket is released
    // by the next disconnect or the destructor.
    adoptSocket(std::move(tcp.socket));

    // The library is loaded only after TCP succeeded, so a machine without it still reports an
    // unreachable server first.
    const Libssh2Load library = LoadLibssh2(settings_.libraryName.c_str());
    if (library.api == nullptr) {
        reportConnectFailure(library.failure);
        return false;
    }
    api_ = library.api;

    // Gives the caller's pump callback a turn between blocking steps.
    pump();
    session_ = SshSessionOwner(*api_, api_->session_init_ex(nullptr, nullptr, nullptr, nullptr));
    // authenticate runs only for a created session; any false from it is also reported here as
    // "Cannot start SSH session", after whatever authenticate reported itself.
    if (!session_ || !authenticate()) {
        reportConnectFailure(QStringLiteral("Cannot start SSH session"));
        return false;
    }
    pump();
    // The channel is opened only on an authenticated session.
    sftp_ = SftpChannelOwner(*api_, api_->sftp_init(session_.get()));
    if (!sftp_) {
        reportConnectFailure(QStringLiteral("Could not initialize SFTP session"));
        return false;
    }
    report(StatusId::SftpSession, QStringLiteral("Succesfull SFTP session"), 0, kConnectStatus);
    return true;
}

bool SftpSession::authenticate() {
    if (!socket_.isOpen())
        return false;
    QString user = settings_.user;
    QString password = settings_.password;
    // Always prompts every time; Auto prompts only when the user or password is empty; Never uses
    // the settings as they are.
    if (settings_.login == SftpLogin::Always ||
        (settings_.login == SftpLogin::Auto && (user.isEmpty() || password.isEmpty()))) {
        // No login callback counts as a cancelled prompt.
        if (!callbacks_.login || !callbacks_.login(user, password)) {
            report(StatusId::AuthenticationCancelled, {}, 0, 0);
            return false;
        }
    }
    // Empty credentials fail here without a report of their own; connect reports the failure.
    if (user.isEmpty() || password.isEmpty())
        return false;
    // The values held after the prompt are kept, so the next connect of this session reuses them.
    settings_.user = user;
    settings_.password = password;

    if (api_->session_startup(session_.get(), socket_.get()) != 0)
        return false; // reported by connect() only
    // Lets disconnect send its goodbye only to a session whose handshake finished.
    handshakeDone_ = true;
    // In blocking mode each call below waits for its answer, and an abort ends the wait by
    // interrupting the socket.
    api_->session_set_blocking(session_.get(), 1);
    // Before the server learns anything about the user, least of all the password.
    if (!acceptHostKey())
        return false;

    // Credentials in the system's 8-bit encoding; the lengths are those of the bytes.
    const QByteArray userBytes = user.toLocal8Bit();
    const QByteArray passwordBytes = password.toLocal8Bit();
    // Sending the user name may already log in a server that accepts no authentication; that case
    // is caught next and needs no password.
    const char* methods =
        api_->userauth_list(session_.get(), userBytes.constData(), LengthOf(userBytes));
    if (api_->userauth_authenticated(session_.get()) != 0) {
        // The host key is stored only once the login has succeeded.
        rememberHostKey();
        return true;
    }
    if (methods == nullptr) {
        reportConnectFailure(QStringLiteral("Could not get auth list"));
        return false;
    }
    return tryPasswords(userBytes, passwordBytes);
}

// refusal keeps the text of the latest authentication refusal, or the first other error when none
// has come yet. Any error other than a refusal ends the loop: after one refusal and then a failed
// send, the server's refusal is what gets reported.
bool SftpSession::tryPasswords(const QByteArray& user, const QByteArray& password) {
    QString refusal;
    for (int attempt = 0; attempt < kMaxPasswordAttempts; ++attempt) {
        const int answer =
            api_->userauth_password_ex(session_.get(), user.constData(), LengthOf(user),
                                       password.constData(), LengthOf(password), nullptr);
        if (answer != 0) {
            int code = 0;
            const QString text = lastErrorText(&code);
            if (code == LIBSSH2_ERROR_AUTHENTICATION_FAILED || refusal.isEmpty())
                refusal = text;
            // A server that has had enough closes the connection: the refusal it gave is
            // the reason to report, not the failed sending of the next attempt.
            if (code != LIBSSH2_ERROR_AUTHENTICATION_FAILED)
                break;
            continue;
        }
        // A zero answer on a still unauthenticated session goes on to the next attempt.
        if (api_->userauth_authenticated(session_.get()) != 0) {
            rememberHostKey();
            return true;
        }
    }
    // Empty only when no attempt returned an error; then the session's last error is used, or a
    // fixed text when there is none.
    if (refusal.isEmpty()) {
        int code = 0;
        const QString text = lastErrorText(&code);
        refusal = code != 0 ? text : QStringLiteral("Auth repeat limitation.");
    }
    reportConnectFailure(refusal);
    return false;
}

// Without a store every key is accepted. The whole "<type> <base64>" text is compared, and an
// empty remembered value (none kept, or one for another endpoint) accepts the key; it is kept in
// hostKey_ for rememberHostKey.
bool SftpSession::acceptHostKey() {
    if (callbacks_.hostKeys == nullptr)
        return true;
    std::size_t length = 0;
    int type = 0;
    const char* key = api_->session_hostkey(session_.get(), &length, &type);
    if (key == nullptr || length == 0) {
        reportConnectFailure(QStringLiteral("Host key unavailable"));
        return false;
    }
    hostKey_ = HostKeyText(QByteArrayView(key, static_cast<qsizetype>(length)));
    const QString known = callbacks_.hostKeys->remembered(endpoint());
    if (!known.isEmpty() && known != hostKey_) {
        reportConnectFailure(QStringLiteral("Host key changed"));
        return false;
    }
    return true;
}

// First connection to this server: its key is kept once the login has shown it is the
// server the user meant.
void SftpSession::rememberHostKey() {
    // Writes only when nothing is remembered, so a key already kept is never overwritten; the
    // result of remember is not checked.
    if (callbacks_.hostKeys == nullptr || hostKey_.isEmpty())
        return;
    if (callbacks_.hostKeys->remembered(endpoint()).isEmpty())
        callbacks_.hostKeys->remember(endpoint(), hostKey_);
}

// The folder is checked on its own first, so a missing folder is reported apart from a missing
// file. Of the outcomes of openPath, only OpenFailed is reported here, with the libssh2 error
// code; NotFound is left to the caller.
SftpOpen SftpSession::openFile(const QString& folder, const QString& fileName) {
    closeFile();
    fileSize_ = 0;
    if (!folder.isEmpty()) {
        report(StatusId::ChangeFtpDirectory, folder, 0, kConnectStatus);
        if (sftp_ && !folderExists(folder)) {
            report(StatusId::CannotChangeFtpDirectory, folder, kFolderError, kConnectStatus);
            return SftpOpen::FolderMissing;
        }
    }
    const SftpOpen opened = openPath(folder, fileName);
    if (opened == SftpOpen::OpenFailed) {
        int code = 0;
        // Only the code is wanted; the text is dropped.
        lastErrorText(&code);
        report(StatusId::CannotDownloadFile, remotePath_, code, kOpenStatus);
    }
    return opened;
}

// Opens the folder as a directory; the owner closes the handle again when it goes out of scope.
bool SftpSession::folderExists(const QString& folder) const {
    if (!sftp_)
        return false;
    const QByteArray path = EncodeRemotePath(folder, settings_.codePage);
    const SftpHandleOwner opened(*api_,
                                 api_->sftp_open_ex(sftp_.get(), path.constData(), LengthOf(path),
                                                    0, 0, LIBSSH2_SFTP_OPENDIR));
    return static_cast<bool>(opened);
}

// stat comes first, so a path that does not exist (NotFound) is told apart from a file that exists
// but cannot be opened (OpenFailed). remotePath_ is set before any check, so the reports name it.
SftpOpen SftpSession::openPath(const QString& folder, const QString& fileName) {
    closeFile();
    fileSize_ = 0;
    remotePath_ = RemotePath(folder, fileName);
    if (!sftp_)
        return SftpOpen::NotFound;
    const QByteArray path = EncodeRemotePath(remotePath_, settings_.codePage);
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    if (api_->sftp_stat_ex(sftp_.get(), path.constData(), LengthOf(path), LIBSSH2_SFTP_STAT,
                           &attributes) != 0)
        return SftpOpen::NotFound;
    // A server that sends no size leaves fileSize_ at 0.
    if ((attributes.flags & LIBSSH2_SFTP_ATTR_SIZE) != 0)
        fileSize_ = static_cast<std::int64_t>(attributes.filesize);
    file_ = SftpHandleOwner(*api_, api_->sftp_open_ex(sftp_.get(), path.constData(), LengthOf(path),
                                                      LIBSSH2_FXF_READ, 0, LIBSSH2_SFTP_OPENFILE));
    return file_ ? SftpOpen::Opened : SftpOpen::OpenFailed;
}

// Reads kReadSize chunks until libssh2 returns 0. A negative count is Stopped when abort
// interrupted the socket and Failed otherwise. The file is closed on every way out, so each open
// allows one read; without an open file the default result comes back.
SftpRead SftpSession::readFile(const BlockSink& sink, const std::function<bool()>& stopRequested) {
    SftpRead result;
    if (!file_)
        return result;
    std::vector<char> buffer(kReadSize);
    for (;;) {
        const ssize_t count = api_->sftp_read(file_.get(), buffer.data(), buffer.size());
        if (count == 0) {
            result.end = SftpRead::Finished;
            break;
        }
        if (count < 0) {
            result.end = aborted() ? SftpRead::Stopped : SftpRead::Failed;
            result.errorText = lastErrorText();
            break;
        }
        if (!deliver(buffer.data(), static_cast<std::size_t>(count), sink, stopRequested, result)) {
            result.end = SftpRead::Stopped;
            break;
        }
    }
    closeFile();
    return result;
}

// Splits one chunk into kBlockSize pieces: a chunk of two and a half blocks gives three pieces,
// the last half size. Before each piece it pumps and checks abort and stop. bytes is counted
// before the sink is called, so a piece the sink refuses is still counted.
bool SftpSession::deliver(const char* data, std::size_t size, const BlockSink& sink,
                          const std::function<bool()>& stopRequested, SftpRead& result) const {
    for (std::size_t offset = 0; offset < size; offset += kBlockSize) {
        pump();
        if (aborted() || (stopRequested && stopRequested()))
            return false;
        const std::size_t block = std::min(kBlockSize, size - offset);
        result.bytes += static_cast<std::int64_t>(block);
        if (!sink(data + offset, block))
            return false;
    }
    return true;
}

// Callable from another thread; the lock keeps it from racing adoptSocket while socket_ is being
// replaced.
void SftpSession::abort() {
    const std::lock_guard lock(socketGuard_);
    aborted_ = true;
    socket_.interrupt();
}

bool SftpSession::aborted() const {
    const std::lock_guard lock(socketGuard_);
    return aborted_;
}

// Order matters: the file and channel close on a live session, the goodbye goes out only after a
// finished handshake, and the session is freed before its socket is dropped. Safe to repeat; the
// destructor calls it.
void SftpSession::disconnect() {
    file_.reset();
    sftp_.reset();
    if (session_ && handshakeDone_)
        api_->session_disconnect_ex(session_.get(), SSH_DISCONNECT_BY_APPLICATION, kGoodbye, "");
    handshakeDone_ = false;
    session_.reset();
    adoptSocket(SocketOwner());
    hostKey_.clear();
}

// An abort that came before the socket existed interrupts the new socket at once, so connect fails
// at its next blocking step.
void SftpSession::adoptSocket(SocketOwner socket) {
    const std::lock_guard lock(socketGuard_);
    socket_ = std::move(socket);
    if (aborted_)
        socket_.interrupt(); // aborted while the connection was being made
}

// The store's key: host "sftp" and port 22 give "sftp:22".
QString SftpSession::endpoint() const {
    return settings_.host + QLatin1Char(':') + QString::number(settings_.port);
}

// Without a session, the code is 0 and the text is empty. With a last argument of 0, libssh2 keeps
// the message buffer, so it is copied and not freed here.
QString SftpSession::lastErrorText(int* code) const {
    char* message = nullptr;
    int length = 0;
    const int error = session_ ? api_->session_last_error(session_.get(), &message, &length, 0) : 0;
    if (code != nullptr)
        *code = error;
    return message != nullptr && length > 0 ? QString::fromLocal8Bit(message, length) : QString();
}

void SftpSession::report(int id, const QString& argument, int errorCode, int statusCode) const {
    if (callbacks_.report)
        callbacks_.report(id, argument, errorCode, statusCode);
}

// Every connect failure is reported with the same ids; only the text differs.
void SftpSession::reportConnectFailure(const QString& text) const {
    report(StatusId::CannotConnectSftpHost, text, kConnectError, kConnectStatus);
}

void SftpSession::pump() const {
    if (callbacks_.pump)
        callbacks_.pump();
}

} // namespace selfupdate
