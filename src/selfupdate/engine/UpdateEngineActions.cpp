// The control file's instructions around the download: those before it (message, HTML page,
// program, host hook, web page, question), those after it (update state, redirection,
// program), the report to a server, and running a program to its end.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/core/ControlFile.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/download/DownloadFile.h"
#include "selfupdate/download/TempFiles.h"
#include "selfupdate/engine/PersonInterface.h"
#include "selfupdate/engine/TransportFactory.h"
#include "selfupdate/engine/UpdateOutcome.h"
#include "selfupdate/transport/Transport.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>

namespace selfupdate {

namespace {

// The control file section read for every instruction in this file except the host hook's, which
// reads the "custom" section.
const QString kAction = QStringLiteral("action");
// Caption shared by the instructed message and the yes/no question.
const QString kInformation = QStringLiteral("Informação");
// A program's nonzero exit code is added to this base to form m_lastError, so exit code 3 is kept
// as 8195.
constexpr int kExitCodeErrorBase = 8192;

bool IsWebAddress(const QString& location) {
    const QString lower = location.left(8).toLower();
    return lower.startsWith(QLatin1String("http://")) ||
           lower.startsWith(QLatin1String("https://"));
}

// Collects an answer's body in memory.
class BufferSink : public ByteSink {
public:
    // Accepts every chunk, so the read ends only on its own terms.
    bool write(const char* data, std::size_t size) override {
        bytes.append(data, static_cast<qsizetype>(size));
        return true;
    }
    QByteArray bytes;
};

} // namespace

// Started and not waited for; the parameters are split as a shell would (quotes group blanks).
void TUpdateEngine::StartInstructedProgram(const QString& program, const QString& parameters) {
    // A program that cannot start is only logged; the caller goes on either way.
    if (!QProcess::startDetached(program, QProcess::splitCommand(parameters)))
        AddToLog(QStringLiteral("Unable to start ") + program);
}

// A web page is fetched through the engine's own connection; a local page is read from disk.
void TUpdateEngine::ShowHtmlInstruction(const QString& location) {
    QByteArray html;
    if (IsWebAddress(location)) {
        // The page is fetched into the temporary folder with -1 as its size limit, the value that
        // means no announced size.
        const DownloadOutcome fetched = Fetch({HintConnect(), location, WinTempDir(), -1, false});
        // A failed fetch shows nothing and logs nothing here.
        if (!fetched.arrived())
            return;
        const QString copy = fetched.placed;
        QFile file(copy);
        if (file.open(QIODevice::ReadOnly))
            html = file.readAll();
        file.close();
        // The temporary copy is removed once it has been read, even when it could not be opened; a
        // failed delete is only logged.
        if (!copy.isEmpty() && !QFile::remove(copy))
            AddToLog(UnableToDeleteLine(copy));
    } else {
        QFile file(location);
        // A missing or unreadable local page is skipped silently.
        if (!file.open(QIODevice::ReadOnly))
            return;
        html = file.readAll();
    }
    // Without a person interface the page is read but never shown.
    if (m_person)
        m_person->ShowHtmlPage(QString(), html, location);
}

// Runs the instructions in a fixed order: message, HTML page, program before, host hook, web page,
// question. Only a cancel or a refused question makes it return -1.
int TUpdateEngine::HandleActions() {
    const ControlFile control = OpenControlFile();
    const QString message = control.readMessage(kAction, QStringLiteral("msg"));
    if (!message.isEmpty()) {
        ReportStatus(934, {}, 0, 3);
        if (m_person)
            m_person->ShowMessage(kInformation, message);
    }

    const QString page = control.readPath(kAction, QStringLiteral("htmldlg"));
    if (!page.isEmpty()) {
        ReportStatus(935, {}, 0, 7);
        ShowHtmlInstruction(page);
    }

    const QString before = control.readPath(kAction, QStringLiteral("runbefore"));
    QString beforeParam = control.readText(kAction, QStringLiteral("runbeforeparam"));
    // The host may rewrite the parameters before the program starts; it is called even when no
    // program is named.
    DoSetAppParamBefore(beforeParam);
    if (!before.isEmpty())
        StartInstructedProgram(before, beforeParam);

    // The hook gets the custom section's message and parameter, even when they are empty.
    if (OnCustomProcess)
        OnCustomProcess(this,
                        control.readText(QStringLiteral("custom"), QStringLiteral("processmsg")),
                        control.readText(QStringLiteral("custom"), QStringLiteral("processparam")));

    const QString page2 = control.readPath(kAction, QStringLiteral("showURL"));
    if (!page2.isEmpty()) {
        ReportStatus(942, {}, 0, 3);
        const QString address = MakeProxyUrl(page2, ProxyUserID, ProxyPassword);
        if (m_person)
            m_person->OpenUrl(address);
    }

    bool refused = false;
    const QString query = control.readMessage(kAction, QStringLiteral("query"));
    if (!query.isEmpty()) {
        ReportStatus(936, {}, 0, 3);
        // Having no person counts as a refusal, because nobody can answer yes.
        if (!m_person || !m_person->AskYesNo(kInformation, query)) {
            // A refusal keeps the application from closing and records the result as Refused.
            m_appClose = false;
            refused = true;
            NoteFailure(UpdateResult::Refused);
        }
    }
    // -1 stops the update after a cancel or a refusal; 0 lets the download go on.
    return m_cancelled || refused ? -1 : 0;
}

// Returns -1 only when the run is cancelled or the host rejects the posted result; otherwise it
// reaches the end and returns 0.
int TUpdateEngine::UpdateActions() {
    if (m_cancelled)
        return -1;
    if (PostUpdateInfo.Enabled) {
        bool allowPost = true;
        // The host can veto the post by clearing allowPost; the update state, redirection and
        // after-program still follow.
        if (OnBeforePost)
            OnBeforePost(this, allowPost);
        if (allowPost) {
            DoPostUpdateInfo();
            bool allowResult = true;
            if (OnProcessPostResult)
                OnProcessPostResult(this, allowResult);
            // A rejected result stops before the update state, redirection and after-program.
            if (!allowResult)
                return -1;
        }
    }
    if (m_writeStateAfterUpdate)
        UpdateDatePut(m_newVersionDate);

    const ControlFile control = OpenControlFile();
    const QString redirect = control.readText(kAction, QStringLiteral("updateURL"));
    if (!redirect.isEmpty()) {
        ReportStatus(941, {}, 0, 3);
        URLPut(redirect);
    }
    if (Utility && ApplyPatch)
        ExtractPatcher();

    const QString after = control.readPath(kAction, QStringLiteral("runafter"));
    QString afterParam = control.readText(kAction, QStringLiteral("runafterparam"));
    // As before the download, the host may change the parameters even when no program follows.
    DoSetAppParamAfter(afterParam);
    if (!after.isEmpty())
        StartInstructedProgram(after, afterParam);
    ReportStatus(StatusId::FinishedControlFile, {}, 0, 3);
    return 0;
}

void TUpdateEngine::DoSuccess() {
    if (OnSuccess)
        OnSuccess(this);
}

// A separate connection of its own, so the update's connection is left as it is.
void TUpdateEngine::DoPostUpdateInfo() {
    // Cleared first, so a skipped or failed post leaves an empty result rather than the previous
    // one.
    PostUpdateInfo.PostResult.clear();
    if (PostUpdateInfo.Server.isEmpty() || PostUpdateInfo.Action.isEmpty())
        return;
    TransportSettings settings;
    settings.agent = Agent;
    settings.proxy = Proxy;
    // Negative timeouts are passed on as 0.
    settings.connectTimeOutMs = TimeOut > 0 ? TimeOut : 0;
    settings.receiveTimeOutMs = ReceiveTimeOut > 0 ? ReceiveTimeOut : 0;
    settings.ignoreCertificates = true; // certificate name and date errors are ignored
    const std::shared_ptr<Transport> transport = MakeTransport(httpUpdate, settings);
    if (!transport) {
        ReportStatus(951, {}, 5, 16);
        return;
    }
    const QString object = PostUpdateInfo.Action.startsWith(QLatin1Char('/'))
                               ? PostUpdateInfo.Action
                               : QLatin1Char('/') + PostUpdateInfo.Action;
    OpenRequest request;
    request.address = QStringLiteral("http://") + PostUpdateInfo.Server + object;
    request.headers = {"Content-Type: application/x-www-form-urlencoded"};
    request.post = true;
    // Characters outside Latin-1 do not survive the conversion of the body.
    request.body = PostUpdateInfo.Data.toLatin1();
    OpenResult opened;
    RunTransportCall([&](const CallLimits& limits) { opened = transport->open(request, limits); });
    if (opened.error.failed()) {
        ReportStatus(951, {}, 5, 16);
        return;
    }
    BufferSink answer;
    ReadResult read;
    // A status of 300 or more skips the read; a success body is read with 1024 * 1024 as the
    // read's limit.
    if (opened.status < 300)
        RunTransportCall(
            [&](const CallLimits& limits) { read = transport->read(answer, 1024 * 1024, limits); });
    // Closed whether or not the read ran, before either outcome is judged.
    transport->close();
    if (opened.status >= 300 || read.error.failed()) {
        ReportStatus(952, {}, 5, 17);
        return;
    }
    PostUpdateInfo.PostResult = QString::fromLatin1(answer.bytes);
}

// Waited for in a local event loop, so the windows stay responsive; without limit.
bool TUpdateEngine::ExecAndWait(const QString& command, bool showWindow,
                                const QString& statusMessage, const QString& caption,
                                bool showAnimation) {
    Q_UNUSED(showWindow) // programs here have no console window to show or hide
    ReportStatus(StatusId::Exec, QStringLiteral("Exec: ") + command, 0, 18);
    // Split as a shell would; an empty command returns false before any process starts or any wait
    // window opens.
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty())
        return false;
    QProcess process;
    process.setProgram(parts.takeFirst());
    process.setArguments(parts);
    // The child's output goes to this process's own standard output and error.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (showAnimation && m_person)
        m_person->BeginWaitWindow(caption, statusMessage);
    QEventLoop loop;
    // Connected before start so that a finish is never missed.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    const bool started = process.waitForStarted(-1);
    // The loop runs only while the child still runs; a child that has already ended would never
    // signal again, and the loop would wait forever.
    if (started && process.state() != QProcess::NotRunning)
        loop.exec();
    if (showAnimation && m_person)
        m_person->EndWaitWindow();
    // A failed start or a crash returns false without setting m_lastError; only a normal exit with
    // a nonzero code sets it.
    if (!started || process.exitStatus() != QProcess::NormalExit)
        return false;
    if (process.exitCode() != 0) {
        m_lastError = kExitCodeErrorBase + process.exitCode();
        return false;
    }
    return true;
}

} // namespace selfupdate
