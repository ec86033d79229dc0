#include "updater/Updater.h"

#include "selfupdate/check/ReleaseVerification.h"

#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/HandOver.h"
#include "selfupdate/apply/KeptFiles.h"
#include "selfupdate/apply/StagedFile.h"
#include "selfupdate/apply/UpdateFolder.h"
#include "selfupdate/core/UpdateLog.h"
#include "selfupdate/core/VersionText.h"
#include "updater/ComponentRules.h"
#include "updater/Rollback.h"
#include "updater/SelfTestRun.h"
#include "updater/UpdaterCommand.h"
#include "updater/UpdaterLog.h"
#include "updater/WaitForProcess.h"
#include "version/VersionRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <sys/statvfs.h>

namespace updater {
namespace {

constexpr unsigned long kSettleMs = 500;

void Restart(const UpdaterCommand& command, const UpdaterLog& log) {
    if (command.program == QLatin1String("null"))
        return;
    log.write(QStringLiteral("UPD restart ") + command.program + QLatin1Char(' ') +
              command.parameters);
    const QStringList parameters = command.parameters == QLatin1String(" ")
                                       ? QStringList()
                                       : QProcess::splitCommand(command.parameters);
    if (QProcess::startDetached(command.program, parameters, QDir::currentPath()))
        log.write(QStringLiteral("UPD has EXE restarted"));
}

// Whether `name` was handed over and still has the digest it had when it was downloaded.
bool HandedOverIntact(const selfupdate::apply::HandOverFile& handOver, const QString& name,
                      const QString& path) {
    const auto digest = handOver.digests.constFind(name);
    return digest != handOver.digests.cend() &&
           selfupdate::signing::FileMatchesDigest(QFile::encodeName(path).toStdString(),
                                                  digest->toStdString());
}

// Every handed-over component on the command line still has its digest: a changed one fails
// the whole update before anything is placed.
bool HandedOverFilesIntact(const UpdaterCommand& command,
                           const selfupdate::apply::HandOverFile& handOver, const UpdaterLog& log) {
    for (const QString& name : command.components) {
        if (!handOver.digests.contains(name))
            continue;
        const QString file = selfupdate::apply::WithSeparator(command.sourceFolder) + name;
        if (!HandedOverIntact(handOver, name, file)) {
            log.writeAlways(QStringLiteral("Upd refused ") + name +
                            QStringLiteral(": not the file downloaded; nothing replaced"));
            return false;
        }
    }
    return true;
}

// Whether the folder's file system has less room left than the largest handed-over file
// needs: a placement that failed then failed for want of space.
bool OutOfRoom(const QString& folder, const UpdaterCommand& command) {
    struct statvfs room {};
    if (::statvfs(QFile::encodeName(folder).constData(), &room) != 0)
        return false;
    qint64 largest = 0;
    for (const QString& name : command.components)
        largest = std::max(largest, QFileInfo(command.sourceFolder + name).size());
    return static_cast<qint64>(room.f_bavail) * static_cast<qint64>(room.f_frsize) <= largest;
}

using selfupdate::apply::KeptFiles;

// Takes up the journal the engine handed over (its data files are in it already), or begins
// one of upd's own for a hand-over without one. False when the engine's journal is gone or
// another's: then its update was undone meanwhile and nothing may be placed.
bool TakeUpJournal(const selfupdate::apply::HandOverFile& handOver, KeptFiles& kept,
                   const UpdaterLog& log) {
    if (!handOver.check.handOverId.isEmpty()) {
        if (kept.resume(handOver.check.handOverId))
            return true;
        log.writeAlways(QStringLiteral("UPD the update handed over was undone meanwhile; "
                                       "nothing placed"));
        return false;
    }
    if (kept.begin({handOver.check.release, handOver.check.program, log.path(), log.enabled(),
                    handOver.check.stateFile, handOver.check.stateSection}))
        return true;
    log.writeAlways(QStringLiteral("UPD cannot keep the replaced files in ") +
                    QDir::toNativeSeparators(kept.folder()) + QStringLiteral("; nothing placed"));
    return false;
}

// Places the handed-over components, keeping every file they replace, then lets the new
// program prove that it starts; any failure puts every file of the update back, the engine's
// too. Returns upd's exit status.
int PlaceAndTest(const UpdaterCommand& command, const selfupdate::apply::HandOverFile& handOver,
                 KeptFiles& kept, const RuleContext& context) {
    const UpdaterLog& log = context.log;
    const QString current = context.folders.app;
    const QString program = handOver.check.program;
    if (!HandedOverFilesIntact(command, handOver, log)) {
        RollBack(kept, QStringLiteral("a handed-over file was changed"), log);
        return selfupdate::apply::kUpdaterFileAltered;
    }
    bool placed = true;
    {
        const selfupdate::apply::ScopedReplaceGuard guard(
            [&kept](const QString& target) { return kept.keep(target); });
        const QString target = selfupdate::apply::WithSeparator(current);
        for (const QString& name : command.components) {
            if (!ProcessComponent(name, command.sourceFolder, target, context)) {
                placed = false;
                break;
            }
        }
    }
    if (!placed) {
        const bool full = OutOfRoom(current, command);
        RollBack(kept, full ? QStringLiteral("disk full") : QStringLiteral("a file not placed"),
                 log);
        return full ? selfupdate::apply::kUpdaterDiskFull : selfupdate::apply::kUpdaterNotPlaced;
    }
    if (kept.empty() || program.isEmpty()) {
        kept.setPhase(KeptFiles::Phase::Accepted);
        kept.remove();
        return 0;
    }
    kept.setPhase(KeptFiles::Phase::Testing);
    log.write(QStringLiteral("UPD self-test ") + program);
    const SelfTestVerdict verdict = RunSelfTest(program, current, SelfTestLimitMs());
    if (verdict.passed) {
        log.write(QStringLiteral("UPD self-test passed"));
        kept.setPhase(KeptFiles::Phase::Accepted);
        kept.remove();
        return 0;
    }
    QTextStream(stderr) << "upd: " << verdict.reason << '\n';
    kept.markRefused();
    RollBack(kept, verdict.reason, log);
    return selfupdate::apply::kUpdaterRolledBack;
}

// The update's private folder goes once its files are placed or put back: nothing of the
// update stays behind. Any other folder named on the command line is not ours to remove.
void RemoveSourceFolder(const UpdaterCommand& command) {
    if (selfupdate::apply::IsUpdateFolderName(command.sourceFolder) &&
        selfupdate::apply::IsPrivateFolder(command.sourceFolder))
        selfupdate::apply::RemoveUpdateFolder(command.sourceFolder);
}

// What killed updates left: private folders of this user's that nobody holds, beside ours and
// in the program's folder.
void RemoveStaleFolders(const UpdaterCommand& command) {
    QString source = command.sourceFolder;
    while (source.size() > 1 && source.endsWith(QLatin1Char('/')))
        source.chop(1);
    selfupdate::apply::RemoveStaleUpdateFolders(QFileInfo(source).absolutePath());
    selfupdate::apply::RemoveStaleUpdateFolders(QDir::currentPath());
}

} // namespace

int RunUpdater(const QStringList& arguments) {
    const auto command = ParseUpdaterCommand(arguments);
    if (!command)
        return 0;
    // Held before the program that made it ends, so nobody takes it for a killed update's.
    selfupdate::apply::HoldUpdateFolder(command->sourceFolder);
    const QDateTime waitStart = QDateTime::currentDateTime();
    WaitForProcessEnd(command->processId);
    const QDateTime waitEnd = QDateTime::currentDateTime();

    const QString current = QDir::currentPath();
    const selfupdate::LogFolders logFolders{selfupdate::DefaultLogFolders().documents, current};
    // Only a private folder of this user is read: a folder anybody can write could hold
    // anything by the time upd looks.
    const bool privateSource = selfupdate::apply::IsPrivateFolder(command->sourceFolder);
    selfupdate::apply::HandOverFile handOver;
    handOver.logName = QString::fromLatin1(selfupdate::kDefaultLogFileName);
    if (privateSource)
        handOver = selfupdate::apply::TakeHandOver(command->sourceFolder);
    const UpdaterLog log(command->log,
                         selfupdate::ResolveLogFilePath(handOver.logName, logFolders));
    // The journal the engine handed over is taken at once: until then a start of the program
    // would take it for an interrupted update and undo it.
    KeptFiles kept(current);
    if (!kept.lock()) {
        log.writeAlways(QStringLiteral("UPD another update is running in ") + current);
        return 0;
    }
    QThread::msleep(kSettleMs);

    log.write(QStringLiteral("UPD v") + selfupdate::VersionToText(version::OwnVersion()) +
              QStringLiteral(" started"));
    log.write(QStringLiteral("UPD current directory: ") + current);
    log.write(QStringLiteral("UPD waited from ") + MillisecondStamp(waitStart) +
              QStringLiteral(" to ") + MillisecondStamp(waitEnd) +
              QStringLiteral(" for application close"));
    if (!privateSource)
        log.writeAlways(QStringLiteral("UPD ") + command->sourceFolder +
                        QStringLiteral(" is not a private folder; nothing placed"));

    // A run killed before left its unfinished copies beside their targets, and perhaps an
    // update that never proved itself: that one is undone before anything new is placed.
    selfupdate::apply::RemoveStaleStagedFiles(current);
    RemoveStaleFolders(*command);
    const bool ours = kept.phase() == KeptFiles::Phase::HandedOver &&
                      !handOver.check.handOverId.isEmpty() &&
                      kept.handOverId() == handOver.check.handOverId;
    // Old files that could not be put back stay kept: nothing new goes over them.
    if (!ours && FinishInterruptedUpdate(kept, log) == Leftover::Failed) {
        Restart(*command, log);
        return 1;
    }
    RuleContext context{log, DefaultListFolders(current)};
    context.handedOver = [&handOver](const QString& name, const QString& path) {
        return HandedOverIntact(handOver, name, path);
    };
    int status = selfupdate::apply::kUpdaterNoHandOver;
    if (handOver.digests.isEmpty()) {
        log.writeAlways(QStringLiteral("UPD nothing handed over"));
        if (ours)
            RollBack(kept, QStringLiteral("nothing handed over"), log);
        else
            kept.remove();
    } else if (TakeUpJournal(handOver, kept, log)) {
        status = PlaceAndTest(*command, handOver, kept, context);
    } else {
        kept.unlock();
    }
    RemoveSourceFolder(*command);
    Restart(*command, log);
    return status;
}

} // namespace updater
