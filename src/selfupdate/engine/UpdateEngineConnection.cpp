// Opening and closing the connection to the update server, platform errors and the login
// prompt.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/transport/CurlSession.h"
#include "selfupdate/transport/DefaultRoute.h"
#include "selfupdate/gui/LoginForm.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/download/TempFiles.h"
#include "selfupdate/engine/TransferScope.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>

namespace selfupdate {

QString TUpdateEngine::WinTempDir() const {
    const QString folder = UseWinTempDir ? QDir::tempPath().left(260) : TempDirectory;
    return WithTrailingSeparator(folder);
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

void TUpdateEngine::CloseInternet() {
    if (m_internet && m_activeTransfers > 0) {
        m_cancelled = true; // the running transfer stops before its next block
        m_retired.push_back(std::move(m_internet));
    }
    m_internet.reset();
}

int TUpdateEngine::StartConnection() {
    CloseInternet();
    m_connection = nullptr;
    m_ftpConnected = false;
    if (UpdateType == fileUpdate)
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
    InternetOptions options;
    options.agent = Agent;
    options.proxy = Proxy;
    options.connectTimeoutMs = TimeOut > 0 ? TimeOut : 0;
    options.receiveTimeoutMs = ReceiveTimeOut > 0 ? ReceiveTimeOut : 0;
    options.ignoreCertificates = CertCheck == ccDisable;
    options.keepAlive = HTTPKeepAliveAuthentication;
    options.reuseConnection = ExistingConnection;
    auto internet = std::make_unique<CurlSession>(options);
    if (!internet->isValid()) {
        SetLastError(2); // the library could not start
        Error();
        ReportStatus(StatusId::CannotOpenConnection, {}, 0, 1);
        return 2;
    }
    m_internet = std::move(internet);
    if (UpdateType == httpUpdate)
        m_connection = m_internet.get();
    m_inProgress = true;
    return 0;
}

int TUpdateEngine::FTPConnect() {
    m_ftpDirectorySet = false;
    ReportStatus(StatusId::ConnectToHost, Host, 0, 3);
    if (UpdateType != ftpUpdate || !m_internet)
        return -1; // the SFTP transport is not part of this engine yet
    if (Authenticate == waAlways ||
        (Authenticate == waAuto && (UserID.isEmpty() || Password.isEmpty()))) {
        QString user = UserID;
        QString password = Password;
        if (!LoginDialog(QStringLiteral("Connect to ") + URLToDomain(URL), user, password)) {
            ReportStatus(StatusId::AuthenticationCancelled, {}, 0, 0);
            return -1;
        }
        UserID = user;
        Password = password;
    }
    CurlRequest login;
    login.url = QStringLiteral("ftp://%1:%2/").arg(Host).arg(Port).toUtf8();
    login.headOnly = true;
    login.ftpPassive = FTPPassive;
    login.user = UserID.toUtf8();
    login.password = Password.toUtf8();
    const TransferScope scope(*this);
    const CurlResult result = m_internet->perform(login);
    SetLastError(result.code, result.lastServerLine);
    if (result.code != 0)
        return -1;
    m_ftpConnected = true;
    m_connection = m_internet.get();
    return 0;
}

int TUpdateEngine::StopConnection() {
    if (UpdateType != fileUpdate) {
        if (UpdateType == ftpUpdate) {
            m_ftpConnected = false;
            m_connection = nullptr;
            ReportStatus(StatusId::ClosedFtpConnection, {}, 0, 3);
        }
        if (m_internet) {
            CloseInternet();
            m_connection = nullptr;
            ReportStatus(StatusId::ClosedConnection, {}, 0, 3);
        }
        if (m_dialled &&
            (UpdateConnect == wucConnectPromptHangup || UpdateConnect == wucConnectSilentHangup)) {
            HangUp();
            ReportStatus(955, {}, 0, 3);
        }
        m_dialled = false;
        ReportStatus(StatusId::ClosedConnection, {}, 0, 3);
    }
    if (!m_controlFileName.isEmpty()) {
        DeleteFileIfPresent(m_controlFileName);
        m_controlFileName.clear();
    }
    m_inProgress = false;
    return 0;
}

void TUpdateEngine::SetLastError(int code, const QString& serverText) {
    m_lastError = code;
    m_lastServerText = serverText;
}

bool TUpdateEngine::ShowsErrorBoxes() const {
    return !OnStatus && UpdateUpdate != wuuSilent &&
           qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Failures the server explained in its own words are reported with its last reply line, as the
// library's text would only name the category.
void TUpdateEngine::Error() {
    if (m_lastError == 0)
        return;
    static const int serverExplained[] = {9, 10, 19, 67, 78};
    QString text = CurlSession::codeText(m_lastError);
    for (const int code : serverExplained)
        if (code == m_lastError && !m_lastServerText.isEmpty())
            text = m_lastServerText;
    ReportStatus(StatusId::SystemError, text, m_lastError, 1);
    if (ShowsErrorBoxes())
        QMessageBox::critical(nullptr, QString(), text, QMessageBox::Ok);
}

bool TUpdateEngine::LoginDialog(const QString& caption, QString& user, QString& password) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false; // no windows in this process: as if cancelled
    TLoginForm form;
    form.setWindowTitle(caption);
    form.Edit1->setText(user);
    form.Edit2->setText(password);
    if (form.exec() != QDialog::Accepted)
        return false;
    user = form.Edit1->text();
    password = form.Edit2->text();
    return true;
}

} // namespace selfupdate
