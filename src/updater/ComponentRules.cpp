/*
 * Decides per component name, by suffix and then upper-cased extension, how a staged update file
 * reaches its target folder, in ProcessComponent, the only entry point for names. Every rule
 * writes through the shared RuleContext log, and the optional handedOver check filters names
 * before any rule runs. List files feed their entries back into ProcessComponent with depth + 1,
 * so nested lists are bounded by kMaxListDepth. ConvertListTarget turns each list entry's target
 * into a folder before that recursion. A false result means only that a file could not be placed;
 * refused, skipped or unreadable items still count as done.
 */
#include "updater/ComponentRules.h"

#include "selfupdate/apply/Cabinet.h"
#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/LzFile.h"
#include "selfupdate/apply/StagedFile.h"
#include "selfupdate/apply/ZipArchive.h"
#include "selfupdate/core/Codepage.h"
#include "selfupdate/core/ControlFile.h"
#include "selfupdate/core/Prefixes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace updater {
namespace {

using selfupdate::apply::ContainedPath;
using selfupdate::apply::UpperExtension;
using selfupdate::apply::WithSeparator;

// A list naming itself (or lists naming each other) must not recurse for ever.
constexpr int kMaxListDepth = 8;
// Each FILEn and TARGETn value read from a list is cut to at most this many characters.
constexpr qsizetype kMaxListValue = 258;
// Pause after a run program ends, before its file is deleted.
constexpr unsigned long kPauseAfterRunMs = 500;

// A leading slash or backslash, or a colon as second character, counts as absolute; for example
// "C:tools" and "\\tmp" are both refused.
bool IsAbsoluteText(const QString& text) {
    return text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('\\')) ||
           (text.size() >= 2 && text[1] == QLatin1Char(':'));
}

// Only a whole ".." part counts, after backslashes become slashes: "a\\..\\b" climbs out, "a..b"
// does not.
bool ClimbsOut(const QString& text) {
    QString parts = text;
    parts.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return parts.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// A component that is new to the installation is runnable when its source is.
selfupdate::apply::StagedFile::NewMode ComponentMode(const QString& source) {
    // A symbolic link never yields an executable mode, even when its target is executable.
    return QFileInfo(source).isExecutable() && !QFileInfo(source).isSymLink()
               ? selfupdate::apply::StagedFile::NewMode::Executable
               : selfupdate::apply::StagedFile::NewMode::Data;
}

bool ReplaceNew(const QString& name, const QString& source, const QString& sourceFolder,
                const QString& targetFolder, const RuleContext& context) {
    // Drops the four characters of "_NEW" whatever their case; the caller has already checked the
    // suffix, so "tool_NEW" becomes "tool".
    const QString plain = name.chopped(4);
    const auto target = ContainedPath(targetFolder, plain);
    // Both a target that ContainedPath rejects and a missing source return true, so neither holds
    // the update back.
    if (!target || !QFileInfo::exists(source))
        return true; // a missing "_NEW" source is skipped silently
    context.log.write(QStringLiteral("Upd copying file : ") + sourceFolder + name +
                      QStringLiteral(" to ") + targetFolder + plain);
    // The update's folder lies on the program's file system: the component takes its place by
    // one rename (a copy beside the target only where it does not), kept in the journal first.
    if (selfupdate::apply::PrepareFoldersBelow(targetFolder, *target) &&
        selfupdate::apply::MoveReplacing(source, *target, ComponentMode(source)))
        return true;
    context.log.write(QStringLiteral("Upd copy error ") + sourceFolder + name +
                      QStringLiteral(" to ") + targetFolder + plain);
    return false;
}

bool ProcessList(const QString& name, const QString& source, const QString& sourceFolder,
                 const QString& targetFolder, const RuleContext& context, int depth) {
    context.log.write(QStringLiteral("Upd inf file: ") + source);
    // Past the depth limit the list is only logged. A list naming itself is read at depths 0 to 7
    // and stops at 8.
    if (depth >= kMaxListDepth || !QFileInfo(source).isFile())
        return true;
    // The call comes before "&& placed", so every entry is still processed after an earlier
    // failure, while one failure keeps the result false.
    bool placed = true;
    // A list has the syntax of a control file; its values are taken as written.
    const selfupdate::ControlFile list(source);
    const QString section = QStringLiteral("FILES");
    // A missing COUNT reads as 0 and the list places nothing; entries are numbered from 1.
    const int count = list.readInteger(section, QStringLiteral("COUNT"), 0);
    for (int i = 1; i <= count; ++i) {
        const QString entry =
            list.readText(section, QStringLiteral("FILE%1").arg(i)).left(kMaxListValue);
        const QString target =
            list.readText(section, QStringLiteral("TARGET%1").arg(i)).left(kMaxListValue);
        context.log.write(QStringLiteral("upd inf %1 : %2 %3").arg(i).arg(entry, target));
        // An entry's target is resolved below the list's own target folder. A refused target skips
        // that entry without making the list fail.
        const auto folder = ConvertListTarget(target, context.folders, targetFolder);
        if (!folder) {
            context.log.write(QStringLiteral("Upd refused ") + target);
            continue;
        }
        placed = ProcessComponent(entry, sourceFolder, *folder, context, depth + 1) && placed;
    }
    Q_UNUSED(name);
    return placed;
}

bool ExtractArchive(const QString& name, const QString& source, const QString& targetFolder,
                    bool zip, const RuleContext& context) {
    context.log.write(
        (zip ? QStringLiteral("Upd zip extract") : QStringLiteral("Upd cab extract ")) + name +
        QLatin1Char(' ') + targetFolder);
    // The zip flag picks the extractor; the result is judged only by its ok field.
    const auto result = zip ? selfupdate::apply::ExtractZip(source, targetFolder)
                            : selfupdate::apply::ExtractCabinet(source, targetFolder);
    if (!result.ok) {
        context.log.write(zip ? QStringLiteral("Udp zip extract failed")
                              : QStringLiteral("Upd cabextract failed"));
        return false;
    }
    // The archive is deleted only after a successful extraction; on failure it stays and false is
    // returned.
    QFile::remove(source);
    return true;
}

bool RunAndDelete(const QString& name, const QString& source, const QString& targetFolder,
                  const RuleContext& context) {
    context.log.write(QStringLiteral("Upd execute ") + name + QLatin1Char(' ') + targetFolder);
    // Adds the owner's execute bit so the staged file can be started even when it arrived without
    // one.
    QFile::setPermissions(source, QFile::permissions(source) | QFileDevice::ExeOwner);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(source, {});
    // Waits with no time limit for the program to end.
    program.waitForFinished(-1);
    QThread::msleep(kPauseAfterRunMs);
    QFile::remove(source);
    return true;
}

bool CopyExpanding(const QString& name, const QString& source, const QString& targetFolder,
                   const RuleContext& context) {
    context.log.write(QStringLiteral("Upd lzexpand ") + name + QLatin1Char(' ') + targetFolder);
    // Creates the target folder first, since ExpandOrCopy writes into it.
    QDir().mkpath(targetFolder);
    const auto result = selfupdate::apply::ExpandOrCopy(source, targetFolder);
    // Only the Failed kind counts as failure; every other outcome logs the path actually written.
    if (result.kind == selfupdate::apply::LzResult::Failed) {
        context.log.write(QStringLiteral("Upd copy error ") + source + QStringLiteral(" to ") +
                          targetFolder);
        return false;
    }
    context.log.write(QStringLiteral("Upd lzexpand dest. filename ") + result.outputPath);
    return true;
}

} // namespace

ListFolders DefaultListFolders(const QString& currentFolder) {
    const selfupdate::PrefixFolders system = selfupdate::DefaultPrefixFolders(QDir::tempPath());
    // The order follows the fields of ListFolders: win, app, sys, tmp, pf.
    return {system.win, currentFolder, system.sys, QDir::tempPath(), system.programFiles};
}

std::optional<QString> ConvertListTarget(const QString& text, const ListFolders& folders,
                                         const QString& relativeTo) {
    // The check runs on the text before tokens are expanded, so "{PF}/x" passes even though its
    // folder is absolute.
    if (IsAbsoluteText(text) || ClimbsOut(text))
        return std::nullopt;
    const QString expanded = selfupdate::ExpandPrefixes(text, [&](const QString& token) {
        if (token == QLatin1String("WIN"))
            return folders.win;
        if (token == QLatin1String("APP"))
            return folders.app;
        if (token == QLatin1String("SYS"))
            return folders.sys;
        if (token == QLatin1String("TMP"))
            return folders.tmp;
        if (token == QLatin1String("PF"))
            return folders.pf;
        // An unknown token maps to an empty string.
        return QString();
    });
    QString local = selfupdate::ToLocalPath(expanded);
    // With relativeTo "/opt/app/", the target "sub" becomes "/opt/app/sub/".
    if (!local.startsWith(QLatin1Char('/')))
        local = WithSeparator(relativeTo) + local;
    return WithSeparator(local);
}

bool ProcessComponent(const QString& name, const QString& sourceFolder, const QString& targetFolder,
                      const RuleContext& context, int depth) {
    // A name that ContainedPath rejects is logged and counts as done.
    const auto source = ContainedPath(sourceFolder, name);
    if (!source) {
        context.log.write(QStringLiteral("Upd refused ") + name);
        return true;
    }
    // handedOver is consulted only when set; when unset, every file in the source folder is
    // processed.
    if (context.handedOver && !context.handedOver(name, *source)) {
        context.log.write(QStringLiteral("Upd skipped ") + name +
                          QStringLiteral(": not downloaded by this update"));
        return true;
    }
    const QString extension = UpperExtension(name);
    // The "_NEW" test runs on the whole name before the extension checks, so "setup.inf_new" is a
    // replacement, not a list.
    if (name.toUpper().endsWith(QLatin1String("_NEW")))
        return ReplaceNew(name, *source, sourceFolder, targetFolder, context);
    if (extension == QLatin1String(".INF"))
        return ProcessList(name, *source, sourceFolder, targetFolder, context, depth);
    // Patch files are accepted and left untouched.
    if (extension == QLatin1String(".PAT"))
        return true;
    if (extension == QLatin1String(".CAB") || extension == QLatin1String(".ZIP"))
        return ExtractArchive(name, *source, targetFolder, extension == QLatin1String(".ZIP"),
                              context);
    if (extension == QLatin1String(".EXE"))
        return RunAndDelete(name, *source, targetFolder, context);
    // Any other extension, including none, is copied or LZ-expanded.
    return CopyExpanding(name, *source, targetFolder, context);
}

} // namespace updater
