#include "updater/Updater.h"

#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/HandOver.h"
#include "selfupdate/apply/StagedFile.h"
#include "selfupdate/core/UpdateLog.h"
#include "selfupdate/core/VersionText.h"
#include "updater/ComponentRules.h"
#include "updater/UpdaterCommand.h"
#include "updater/UpdaterLog.h"
#include "updater/WaitForProcess.h"
#include "version/VersionRecord.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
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
    const QString logName = selfupdate::apply::TakeHandOverLogName(logFolders.documents);
    const UpdaterLog log(command->log, selfupdate::ResolveLogFilePath(logName, logFolders));
    QThread::msleep(kSettleMs);

    log.write(QStringLiteral("UPD v") + selfupdate::VersionToText(version::OwnVersion()) +
              QStringLiteral(" started"));
    log.write(QStringLiteral("UPD current directory: ") + current);
    log.write(QStringLiteral("UPD waited from ") + MillisecondStamp(waitStart) +
              QStringLiteral(" to ") + MillisecondStamp(waitEnd) +
              QStringLiteral(" for application close"));

    // A run killed before left its unfinished copies beside their targets.
    selfupdate::apply::RemoveStaleStagedFiles(current);
    const RuleContext context{log, DefaultListFolders(current)};
    const QString target = selfupdate::apply::WithSeparator(current);
    for (const QString& name : command->components)
        ProcessComponent(name, command->sourceFolder, target, context);
    Restart(*command, log);
    return 0;
}

} // namespace updater
