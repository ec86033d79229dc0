#include "updater/Updater.h"

#include "selfupdate/check/ReleaseVerification.h"

#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/HandOver.h"
#include "selfupdate/apply/KeptFiles.h"
#include "selfupdate/apply/StagedFile.h"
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

bool ComponentsMatchDigests(const UpdaterCommand& command,
                            const selfupdate::apply::HandOverFile& handOver,
                            const UpdaterLog& log) {
    for (const QString& name : command.components) {
        const QString file = selfupdate::apply::WithSeparator(command.sourceFolder) + name;
        if (!selfupdate::signing::FileMatchesDigest(QFile::encodeName(file).toStdString(),
                                                    handOver.digests.value(name).toStdString())) {
            log.write(QStringLiteral("Upd refused ") + name +
                      QStringLiteral(": not the signed file; nothing replaced"));
            return false;
        }
    }
    return true;
}

using selfupdate::apply::KeptFiles;

// Places the components, keeping every file they replace, then lets the new program prove
// that it starts; a failure puts the old files back. Returns upd's exit status.
int PlaceAndTest(const UpdaterCommand& command, const selfupdate::apply::HandOverFile& handOver,
                 KeptFiles& kept, const RuleContext& context) {
    const UpdaterLog& log = context.log;
    const QString current = context.folders.app;
    const QString program = handOver.check.program;
    if (!kept.begin({handOver.check.release, program, log.path(), log.enabled(),
                     handOver.check.stateFile, handOver.check.stateSection})) {
        log.writeAlways(QStringLiteral("UPD cannot keep the replaced files in ") +
                        QDir::toNativeSeparators(kept.folder()) +
                        QStringLiteral("; nothing placed"));
        kept.remove();
        return 0;
    }
    // What the engine replaced in place before it handed over is undone with the rest.
    for (const selfupdate::apply::KeptByEngine& file : handOver.kept) {
        if (!kept.adopt(file.target, file.kept))
            log.writeAlways(QStringLiteral("UPD cannot keep the earlier file of ") +
                            QDir::toNativeSeparators(file.target));
    }
    {
        const selfupdate::apply::ScopedReplaceGuard guard(
            [&kept](const QString& target) { return kept.keep(target); });
        const QString target = selfupdate::apply::WithSeparator(current);
        for (const QString& name : command.components)
            ProcessComponent(name, command.sourceFolder, target, context);
    }
    if (kept.empty() || program.isEmpty()) {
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
    RollBack(kept, verdict.reason, log);
    return selfupdate::apply::kUpdaterRolledBack;
}

// The engine's copies that were not taken over (nothing placed, or a refused release) go,
// with the folder they were in.
void DiscardEngineCopies(const selfupdate::apply::HandOverFile& handOver) {
    for (const selfupdate::apply::KeptByEngine& file : handOver.kept) {
        if (file.kept.isEmpty())
            continue;
        QFile::remove(file.kept);
        QDir().rmdir(QFileInfo(file.kept).absolutePath());
    }
}

} // namespace

int RunUpdater(const QStringList& arguments) {
    const auto command = ParseUpdaterCommand(arguments);
    if (!command)
        return 0;
    const QDateTime waitStart = QDateTime::currentDateTime();
    WaitForProcessEnd(command->processId);
    const QDateTime waitEnd = QDateTime::currentDateTime();

    const QString current = QDir::currentPath();
    const selfupdate::LogFolders logFolders{selfupdate::DefaultLogFolders().documents, current};
    const selfupdate::apply::HandOverFile handOver =
        selfupdate::apply::TakeHandOver(logFolders.documents);
    const UpdaterLog log(command->log,
                         selfupdate::ResolveLogFilePath(handOver.logName, logFolders));
    QThread::msleep(kSettleMs);

    log.write(QStringLiteral("UPD v") + selfupdate::VersionToText(version::OwnVersion()) +
              QStringLiteral(" started"));
    log.write(QStringLiteral("UPD current directory: ") + current);
    log.write(QStringLiteral("UPD waited from ") + MillisecondStamp(waitStart) +
              QStringLiteral(" to ") + MillisecondStamp(waitEnd) +
              QStringLiteral(" for application close"));

    // A run killed before left its unfinished copies beside their targets, and perhaps an
    // update that never proved itself: that one is undone before anything new is placed.
    selfupdate::apply::RemoveStaleStagedFiles(current);
    KeptFiles kept(current);
    if (!kept.lock()) {
        log.writeAlways(QStringLiteral("UPD another update is running in ") + current);
        return 0;
    }
    // Old files that could not be put back stay kept: nothing new goes over them.
    if (FinishInterruptedUpdate(kept, log) == Leftover::Failed) {
        Restart(*command, log);
        return 1;
    }
    const RuleContext context{log, DefaultListFolders(current)};
    int status = 0;
    // A signed release is placed only when every component still has its signed digest: the
    // files waited in a shared temporary folder since the engine checked them.
    if (!handOver.signedRelease || ComponentsMatchDigests(*command, handOver, log))
        status = PlaceAndTest(*command, handOver, kept, context);
    else
        kept.remove();
    DiscardEngineCopies(handOver);
    Restart(*command, log);
    return status;
}

} // namespace updater
