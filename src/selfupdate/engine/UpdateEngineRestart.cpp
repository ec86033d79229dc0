// The update run in one call (on the caller's thread or a worker), and the hand-over to the
// companion updater that replaces the running program's own files after it has ended.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/apply/FolderAccess.h"
#include "selfupdate/apply/HandOver.h"
#include "selfupdate/apply/KeptFiles.h"
#include "selfupdate/check/UpdateState.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/core/UpdateLog.h"
#include "selfupdate/core/VersionText.h"
#include "selfupdate/engine/PersonInterface.h"
#include "selfupdate/engine/TransportFactory.h"
#include "updater/payload/UpdaterPayload.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <utility>

namespace selfupdate {

namespace {

// The dialogs answer 0 when they showed nothing and 1 when the text was accepted.
constexpr int kDialogAccepted = 1;

bool DialogAccepted(int result) {
    return result == 0 || result == kDialogAccepted;
}

std::atomic<bool> applicationTerminated{false};

} // namespace

// upd is written into the update's private folder: a file nobody else could have made or can
// change before it starts.
bool TUpdateEngine::ExtractUpdater() {
    const QString folder = UpdateFolder();
    m_updaterPath = folder.isEmpty() ? QString() : updater::ExtractUpdaterTo(folder);
    return !m_updaterPath.isEmpty();
}

bool TUpdateEngine::ExtractPatcher() {
    return false; // this program carries no patch program
}

qint64 TUpdateEngine::UpdaterWaitsFor() const {
    return QCoreApplication::applicationPid();
}

bool TUpdateEngine::StartUpdater(const QString& program, const QStringList& arguments,
                                 const QString& folder) {
    return QProcess::startDetached(program, arguments, folder);
}

bool TUpdateEngine::CanWriteProgramFolder() {
    return apply::FolderAcceptsNewFiles(ExpandPrefixes(QStringLiteral("{APP}")));
}

bool TUpdateEngine::ApplicationTerminated() {
    return applicationTerminated.load();
}

// Queued, so the program ends once the current handler has returned. A quit asked for before
// the main event loop has started does nothing; the flag carries the request to it.
void TUpdateEngine::TerminateApplication() {
    applicationTerminated.store(true);
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TUpdateEngine::DoRestart() {
    ReportStatus(StatusId::RestartInFolder, QDir::currentPath(), 0, 0);
    bool cancel = false;
    DoProgressCancel(cancel); // reports 964 when it cancels
    // Whatever stops the hand-over here puts back the files the engine placed already: the
    // program goes on as it was, never half new.
    if (cancel) {
        UndoTransaction(QStringLiteral("update cancelled"));
        return;
    }
    bool allow = true;
    if (OnAppRestart)
        OnAppRestart(this, allow);
    else if (!m_silentRestart)
        allow = m_person && m_person->AskYesNo(QStringLiteral("Confirmação"),
                                               StatusMessage(StatusId::ShutdownPrompt, {}));
    if (!allow) {
        UndoTransaction(QStringLiteral("restart refused"));
        return;
    }

    // Without a running updater nobody would put the components in place: the program then
    // keeps running instead of ending.
    if (!ExtractUpdater()) {
        ReportStatus(StatusId::FailedToSpawnUpdater,
                     UpdateFolder() + QLatin1String(updater::kUpdaterFileName), 0, 0);
        UndoTransaction(QStringLiteral("updater not written"));
        return;
    }
    apply::UpdaterHandOver handOver;
    handOver.processId = UpdaterWaitsFor();
    handOver.logging = Logging;
    handOver.appName = m_appName;
    handOver.currentFolder = QDir::currentPath();
    handOver.autoRestart = AutoRestart;
    handOver.appParam = m_appParam;
    handOver.tempFolder = UpdateFolder();
    handOver.appComps = m_appComps;

    // The updater tests the placed program and, should it fail, refuses this release in the
    // state the version check reads.
    const UpdateState state(OwnStateEntry(LastURLEntry));
    const apply::ReleaseCheck check{apply::ProgramPath(handOver), m_announcedRelease,
                                    state.fileName(), state.sectionName(), HandOverTransaction()};
    if (!apply::WriteHandOverFile(handOver.tempFolder, m_logFileName, m_componentDigests, check)) {
        AddToLog(QStringLiteral("Unable to write ") + apply::HandOverFilePath(handOver.tempFolder));
        UndoTransaction(QStringLiteral("hand-over not written"));
        return;
    }
    ReportStatus(StatusId::Spawn, apply::UpdaterParameters(handOver), 0, 0);
    // upd takes the journal's lock once this process has ended; until then nobody else may.
    if (m_transaction)
        m_transaction->unlock();
    if (!StartUpdater(m_updaterPath, apply::UpdaterArguments(handOver), QDir::currentPath())) {
        ReportStatus(StatusId::FailedToSpawnUpdater, m_updaterPath, 0, 0);
        if (m_transaction && m_transaction->lock())
            UndoTransaction(QStringLiteral("updater not started"));
        return;
    }
    // upd owns the journal and the update's folder now.
    m_transaction.reset();
    m_updateFolder.clear();
    if (OnAppDoClose)
        OnAppDoClose(this);
    else
        TerminateApplication();
}

// The steps after the connection is open; 0 when all went through. A failed download leaves
// the update state alone (UpdateActions would record the update as installed).
int TUpdateEngine::RunUpdateSteps() {
    if (!HasConnection() && !TraitsOf(UpdateType).local)
        return -1;
    if (GetControlFile() != 0)
        return -1;
    if (!ForceUpdate && DoVersionCheck() == ukNoNewVersion)
        return -1;
    if (HandleActions() != 0)
        return -1;
    if (const std::optional<QStringList> whatsNew = GetWhatsNew();
        whatsNew && !DialogAccepted(WhatsNewDialog(*whatsNew))) {
        ReportStatus(StatusId::WhatsNewNotAccepted, {}, 0, 14);
        return -1;
    }
    if (const std::optional<QStringList> licence = GetEULA();
        licence && !DialogAccepted(EULADialog(*licence)))
        return -1;

    int result = 0;
    if (GetFileDetails() > 0 && ProcessFileDetails() == 0) {
        const bool progress = ShowDownloadProgress && m_person;
        if (progress)
            m_person->CreateProgressWindow();
        result = GetFileUpdates();
        if (progress)
            m_person->FreeProgressWindow();
    }
    if (result != 0 || m_cancelled)
        return -1;
    return UpdateActions();
}

int TUpdateEngine::DoUpdate(bool InitPath) {
    m_cancelled = false;
    if (InitPath)
        QDir::setCurrent(QCoreApplication::applicationDirPath());
    ReportStatus(StatusId::StartUpdate,
                 m_threaded ? QStringLiteral("Threaded update")
                            : QStringLiteral("Non threaded update"),
                 0, 0);
    ReportStatus(StatusId::OsVersion, GetOSVersion(), 0, 0);
    ReportStatus(StatusId::IeVersion, GetIEVersion(), 0, 0);
    ReportStatus(StatusId::Compiler, GetIDE(), 0, 0);
    ReportStatus(StatusId::InstalledIdes, GetInstalledIDEs(), 0, 0);
    m_appCompsIncluded = false;
    m_folderSet = false;
    m_controlFileName.clear();
    ReportStatus(StatusId::StartUpdateProcess, VersionToText(version::OwnVersion()), 0, 0);
    RemoveWhatKilledUpdatesLeft();

    if (StartConnection() != 0)
        return -1;
    if (TraitsOf(UpdateType).session) {
        if (Host.isEmpty()) {
            StopConnection();
            throw EngineError(QStringLiteral("No host specified"));
        }
        if (FTPConnect() == -1)
            Error();
    }
    const int result = RunUpdateSteps();
    if (result != 0) {
        m_appClose = false;
        UndoTransaction(QStringLiteral("update stopped"));
    }
    StopConnection();
    if (result == 0 && !m_cancelled)
        DoSuccess();
    if (AppNeedsRestart() && !m_threaded)
        DoRestart();
    else if (!m_threaded)
        EndUpdate();
    return result;
}

// No window may be touched from the worker: the person is set aside until the end, which
// runs on the engine's thread.
void TUpdateEngine::DoThreadUpdate(bool InitPath) {
    if (m_threaded)
        return; // one run at a time
    m_threaded = true;
    PersonInterface* person = std::exchange(m_person, nullptr);
    QThread* worker = QThread::create([this, InitPath] {
        try {
            DoUpdate(InitPath);
        } catch (const std::exception& error) {
            AddToLog(QString::fromUtf8(error.what()));
        }
    });
    connect(worker, &QThread::finished, this, [this, person, worker] {
        worker->deleteLater();
        m_person = person;
        ThreadedUpdateDone();
    });
    worker->start();
}

void TUpdateEngine::ThreadedUpdateDone() {
    if (OnThreadUpdateDone)
        OnThreadUpdateDone(this);
    m_threaded = false;
    ReportStatus(StatusId::ThreadedUpdateDone, {}, 0, 0);
    if (AppNeedsRestart()) {
        ReportStatus(StatusId::RestartAfterThreadedUpdate, {}, 0, 0);
        DoRestart();
    } else {
        EndUpdate();
    }
}

} // namespace selfupdate
