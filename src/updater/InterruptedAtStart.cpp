#include "updater/InterruptedAtStart.h"

#include "selfupdate/apply/KeptFiles.h"
#include "updater/Rollback.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace updater {
namespace {

// The path the running executable was started from, also once a rename replaced it.
QString RunningExecutable() {
    QString path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString replaced = QStringLiteral(" (deleted)");
    if (path.endsWith(replaced))
        path.chop(replaced.size());
    return path;
}

} // namespace

void FinishInterruptedUpdateAtStart(char** argv) {
    const QString executable = RunningExecutable();
    const QString folder = QFileInfo(executable).absolutePath();
    if (executable.isEmpty() ||
        !QFileInfo::exists(folder + QLatin1Char('/') +
                           QLatin1String(selfupdate::apply::kKeptFolderName)))
        return;
    selfupdate::apply::KeptFiles kept(folder);
    if (!kept.lock())
        return; // its updater is still at work (perhaps testing this very program)
    if (kept.phase() == selfupdate::apply::KeptFiles::Phase::None) {
        kept.remove(); // begun, never written to
        return;
    }
    const bool self = kept.keptTargets().contains(executable);
    const UpdaterLog log(kept.update().logging, kept.update().logFile);
    if (FinishInterruptedUpdate(kept, log) == Leftover::RolledBack && self)
        ::execv(QFile::encodeName(executable).constData(), argv);
}

} // namespace updater
