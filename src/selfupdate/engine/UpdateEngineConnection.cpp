// Opening and closing the connection to the update server, platform errors and the login
// prompt. The transport of the connection comes from the factory; what differs between the
// kinds is read from its traits.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/download/TempFiles.h"
#include "selfupdate/engine/HostKeyState.h"
#include "selfupdate/engine/PersonInterface.h"
#include "selfupdate/engine/TransportFactory.h"
#include "selfupdate/transport/CurlConnection.h"
#include "selfupdate/transport/DefaultRoute.h"

#include <QDir>
#include <QFileInfo>

namespace selfupdate {

// The system's temporary folder is shared with every other user: the engine works in a private
// folder below it instead. A folder the host named itself (TempDirectory) is used as it is.
QString TUpdateEngine::WinTempDir() const {
    return UseWinTempDir ? UpdateFolder() : apply::WithSeparator(TempDirectory);
}

QString TUpdateEngine::TemporaryFolder() const {
    const QString folder = UseWinTempDir ? QDir::tempPath().left(260) : TempDirectory;
    return apply::WithSeparator(folder);
}

// A loopback server (IPv4 or IPv6) is always reachable, whatever the routes say.
bool TUpdateEngine::Connected() const {
    return URL.contains(QStringLiteral("127.0.0.1")) || URL.contains(QStringLiteral("[::1]")) ||
           PlatformConnected();
}

bool TUpdateEngine::PlatformConnected() const {
    return SystemHasDefaultRoute();
}

// There is no dial-up connection state to ask on this platform.
int TUpdateEngine::ConnectionType() const {
    return -1;
}

void TUpdateEngine::HangUp() {}

// Dialling is not available here: every attempt fails with its report.
bool TUpdateEngine::DialUp(bool prompt) {
    ReportStatus(prompt ? StatusId::PromptNewConnection : StatusId::OpeningConnection, {}, 0, 3);
    ReportStatus(StatusId::DialupFailed, {}, 0, 3);
    return false;
}

bool TUpdateEngine::HasConnection() const {
    return m_connection != nullptr;
}

// A transfer still running on the connection (a handler closed it between blocks) is stopped;
// it keeps its own share of the transport until it has returned.
void TUpdateEngine::CloseTransport() {
    {
        const std::lock_guard lock(m_stopMutex);
        if (m_transport && m_activeStop) {
            m_cancelled = true;
            m_activeStop->requestStop();
        }
    }
    m_transport.reset();
    m_connection = nullptr;
    m_sessionOpen = false;
}

int TUpdateEngine::StartConnection() {
    CloseTransport();
    if (TraitsOf(UpdateType).local)
        return 0;

    ReportStatus(StatusId::CheckingConnection, {}, 0, 3);
    if (UpdateConnect == wucNone)
        return 0;
    if (!Connected()) {
        if (UpdateConnect == wucNoConnect)
            return 1;
        const bool prompt =
            UpdateConnect == wucConnectPrompt || UpdateConnect == wucConnectPromptHangup;
        if (!DialUp(prompt))
            return 3;
        m_dialled = true;
    }

    ReportStatus(StatusId::FoundOpenConnection, {}, 0, 3);
    TransportSettings settings;
    settings.agent = Agent;
    settings.proxy = Proxy;
    settings.connectTimeOutMs = TimeOut > 0 ? TimeOut : 0;
    settings.receiveTimeOutMs = ReceiveTimeOut > 0 ? ReceiveTimeOut : 0;
    settings.ignoreCertificates = CertCheck == ccDisable;
    settings.keepAlive = HTTPKeepAliveAuthentication;
    settings.reuseConnection = ExistingConnection;
    settings.ftpPassive = FTPPassive;
    settings.host = Host;
    settings.port = Port;
    settings.socketBufferLength = SocketBuffLen;
    settings.codePage = CodePage;
    settings.hostKeys = HostKeysOf(LastURLEntry);
    std::shared_ptr<Transport> transport = MakeTransport(UpdateType, settings);
    if (!transport) {
        SetLastError({2, CurlConnection::codeText(2)}); // the library could not start
        Error();
        ReportStatus(StatusId::CannotOpenConnection, {}, 0, 1);
        return 2;
    }
    m_transport = std::move(transport);
    if (!m_transport->traits().session)
        m_connection = m_transport.get();
    m_inProgress = true;
    return 0;
}

int TUpdateEngine::FTPConnect() {
    m_folderSet = false;
    ReportStatus(StatusId::ConnectToHost, Host, 0, 3);
    const std::shared_ptr<Transport> transport = m_transport;
    if (!transport || !transport->traits().session || TransferRunning())
        return -1;
    if ((Authenticate == waAlways ||
         (Authenticate == waAuto && (UserID.isEmpty() || Password.isEmpty()))) &&
        !AskCredentials(URLToDomain(URL)))
        return -1;
    TransportError result;
    RunTransportCall(
        [&](const CallLimits& limits) { result = transport->connect(UserID, Password, limits); });
    for (const TransportReport& report : transport->takeReports())
        ReportStatus(report.id, report.argument, report.errorCode, report.statusCode);
    // A failure the transport has reported in its own words leaves no platform error behind.
    SetLastError(result.reported ? TransportError{} : result);
    if (result.failed())
        return -1;
    m_sessionOpen = true;
    m_connection = transport.get();
    return 0;
}

int TUpdateEngine::StopConnection() {
    const TransportTraits traits = TraitsOf(UpdateType);
    if (!traits.local) {
        if (traits.session) {
            m_sessionOpen = false;
            m_connection = nullptr;
        }
        if (traits.ftpControl)
            ReportStatus(StatusId::ClosedFtpConnection, {}, 0, 3);
        if (m_transport) {
            CloseTransport();
            ReportStatus(StatusId::ClosedConnection, {}, 0, 3);
        }
        if (m_dialled &&
            (UpdateConnect == wucConnectPromptHangup || UpdateConnect == wucConnectSilentHangup)) {
            HangUp();
            ReportStatus(955, {}, 0, 3);
        }
        m_dialled = false;
        ReportStatus(StatusId::ClosedConnection, {}, 0, 3);
    } else {
        CloseTransport();
    }
    // Only the downloaded copy goes, never the file it was copied from.
    if (!m_controlFileName.isEmpty()) {
        const QString copy = QFileInfo(m_controlFileName).canonicalFilePath();
        const QString source = QFileInfo(m_controlFileSource).canonicalFilePath();
        if (copy.isEmpty() || copy != source)
            DeleteFileIfPresent(m_controlFileName);
        m_controlFileName.clear();
    }
    m_inProgress = false;
    return 0;
}

void TUpdateEngine::SetLastError(const TransportError& error) {
    m_lastError = error.code;
    m_lastErrorText = error.text;
}

bool TUpdateEngine::ShowsErrorBoxes() const {
    return !OnStatus && UpdateUpdate != wuuSilent && m_person && m_person->CanShowWindows();
}

void TUpdateEngine::Error() {
    if (m_lastError == 0)
        return;
    const QString text =
        m_lastErrorText.isEmpty() ? CurlConnection::codeText(m_lastError) : m_lastErrorText;
    ReportStatus(StatusId::SystemError, text, m_lastError, 1);
    if (ShowsErrorBoxes())
        m_person->ShowError(text);
}

bool TUpdateEngine::LoginDialog(const QString& caption, QString& user, QString& password) {
    return m_person && m_person->AskLogin(caption, user, password);
}

} // namespace selfupdate
