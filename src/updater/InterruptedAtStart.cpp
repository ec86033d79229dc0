/*
 * Runs at program start: when a kept folder sits beside the running executable, it waits for that
 * folder's lock and then finishes what a killed updater left there. RunningExecutable finds the
 * executable through /proc. LockWaiting retries the lock until UpdateWaitLimit runs out.
 * FinishInterruptedUpdate then either removes the kept files or rolls them back, and when the
 * rollback restored the executable itself, the process replaces itself with the restored file.
 */
#include "updater/InterruptedAtStart.h"

#include "selfupdate/apply/KeptFiles.h"
#include "selfupdate/apply/UpdateFolder.h"
#include "updater/Rollback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>
#include <unistd.h>

namespace updater {
namespace {

constexpr std::chrono::milliseconds kDefaultWait{20000};
constexpr std::chrono::milliseconds kRetryEvery{100};

// The path the running executable was started from, also once a rename replaced it.
QString RunningExecutable() {
    // Linux appends " (deleted)" to this link's target once the file was unlinked or renamed over,
    // as an update does; chopping it gives back the path the old program is put back to.
    QString path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString replaced = QStringLiteral(" (deleted)");
    if (path.endsWith(replaced))
        path.chop(replaced.size());
    return path;
}

// Takes the kept folder's lock, waiting while an updater holds it; false when it kept it for
// the whole wait.
bool LockWaiting(selfupdate::apply::KeptFiles& kept) {
    // With the default 20000 ms limit this is about 200 tries 100 ms apart; a limit of 0 leaves a
    // single try.
    const auto deadline = std::chrono::steady_clock::now() + UpdateWaitLimit();
    while (!kept.lock()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kRetryEvery);
    }
    return true;
}

} // namespace

std::chrono::milliseconds UpdateWaitLimit() {
    bool given = false;
    const int ms = qEnvironmentVariableIntValue("TESSALUNE_TEST_UPDATE_WAIT_MS", &given);
    // An unset or non-numeric variable leaves given false and a negative one is refused, both
    // giving 20000 ms; 0 is kept as it is.
    return given && ms >= 0 ? std::chrono::milliseconds(ms) : kDefaultWait;
}

StartAfterUpdate FinishInterruptedUpdateAtStart(char** argv) {
    const QString executable = RunningExecutable();
    const QString folder = QFileInfo(executable).absolutePath();
    if (executable.isEmpty())
        return StartAfterUpdate::goOn;
    if (QFileInfo::exists(folder + QLatin1Char('/') +
                          QLatin1String(selfupdate::apply::kKeptFolderName))) {
        selfupdate::apply::KeptFiles kept(folder);
        if (!LockWaiting(kept))
            return StartAfterUpdate::updateRunning;
        if (kept.phase() == selfupdate::apply::KeptFiles::Phase::None) {
            kept.remove(); // begun, never written to
        } else {
            const bool self = kept.keptTargets().contains(executable);
            const UpdaterLog log(kept.update().logging, kept.update().logFile);
            // execv returns only when it fails, and then the start goes on with the restored
            // files.
            if (FinishInterruptedUpdate(kept, log) == Leftover::RolledBack && self)
                ::execv(QFile::encodeName(executable).constData(), argv);
        }
    }
    return StartAfterUpdate::goOn;
}

void RemoveWhatKilledUpdatesLeft(const QString& programFolder) {
    selfupdate::apply::RemoveStaleUpdateFolders(QDir::tempPath());
    selfupdate::apply::RemoveStaleUpdateFolders(programFolder);
}

} // namespace updater
