// One journal per update, shared with upd: the engine keeps every file it places in the
// program folder's kept folder before it replaces it, so that any failure — a download, a
// digest, an archive, a hand-over that never starts — puts all of them back, and upd, which
// resumes the same journal, undoes them with its own files when it cannot finish. A journal a
// killed run left behind is finished or undone before a new update begins.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/KeptFiles.h"
#include "selfupdate/apply/UpdateFolder.h"
#include "selfupdate/check/UpdateState.h"
#include "selfupdate/core/UpdateLog.h"
#include "updater/Rollback.h"
#include "updater/UpdaterLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

namespace selfupdate {

QString TUpdateEngine::UpdateFolder() const {
    if (m_updateFolder.isEmpty() || !QFileInfo(m_updateFolder).isDir())
        m_updateFolder = apply::CreateUpdateFolder(TemporaryFolder(), QDir::currentPath());
    if (m_updateFolder.isEmpty())
        return TemporaryFolder() + QStringLiteral("tessalune-update-unavailable/");
    return m_updateFolder;
}

void TUpdateEngine::RemoveWhatKilledUpdatesLeft() const {
    apply::RemoveStaleUpdateFolders(TemporaryFolder());
    apply::RemoveStaleUpdateFolders(QDir::currentPath());
}

void TUpdateEngine::RemoveUpdateFolder() {
    apply::RemoveUpdateFolder(m_updateFolder);
    m_updateFolder.clear();
}

bool TUpdateEngine::BeginTransaction() {
    m_transaction.reset();
    auto journal = std::make_unique<apply::KeptFiles>(QDir::currentPath());
    if (!journal->lock()) {
        AddToLog(QStringLiteral("Another update is running in ") + QDir::currentPath());
        return false;
    }
    const updater::UpdaterLog log(Logging, ResolveLogFilePath(m_logFileName, DefaultLogFolders()));
    if (updater::FinishInterruptedUpdate(*journal, log) == updater::Leftover::Failed)
        return false;
    const UpdateState state(OwnStateEntry(LastURLEntry));
    const QString program =
        m_appName.isEmpty() ? QString() : QFileInfo(QDir::current(), m_appName).absoluteFilePath();
    if (!journal->begin({m_announcedRelease, program, log.path(), Logging, state.fileName(),
                         state.sectionName()})) {
        AddToLog(QStringLiteral("Unable to keep the replaced files in ") + journal->folder());
        return false;
    }
    m_transaction = std::move(journal);
    return true;
}

void TUpdateEngine::UndoTransaction(const QString& reason) {
    if (!m_transaction)
        return;
    const updater::UpdaterLog log(Logging, ResolveLogFilePath(m_logFileName, DefaultLogFolders()));
    updater::RollBack(*m_transaction, reason, log);
    m_transaction.reset();
}

void TUpdateEngine::AcceptTransaction() {
    if (!m_transaction)
        return;
    m_transaction->setPhase(apply::KeptFiles::Phase::Accepted);
    m_transaction->remove();
    m_transaction.reset();
}

// The journal waits for upd under a name only this hand-over carries, and the lock is given
// up so upd can take it once this process has ended.
QString TUpdateEngine::HandOverTransaction() {
    if (!m_transaction)
        return {};
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!m_transaction->handOver(id))
        return {};
    return id;
}

void TUpdateEngine::EndUpdate() {
    if (m_transaction)
        UndoTransaction(QStringLiteral("update not handed over"));
    RemoveUpdateFolder();
}

} // namespace selfupdate
