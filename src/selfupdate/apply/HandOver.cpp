/*
 * Writes and reads the hand-over file between the engine and the updater, and builds the updater's
 * command line. WriteHandOverFile puts the log name, any non-empty release-check keys and a SHA256
 * section of component digests into an ini image, then replaces the file with owner-only
 * permissions. TakeHandOver reads the file back only when IsPrivateFile accepts it, then unlinks
 * it either way so each hand-over is used once. UpdaterParameters assembles the positional text,
 * and UpdaterArguments splits it by its quoting.
 */
#include "selfupdate/apply/HandOver.h"

#include "ini/IniFile.h"
#include "placing/ReplacingFile.h"
#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/UpdateFolder.h"
#include "selfupdate/core/Codepage.h"
#include "selfupdate/core/ControlFile.h"
#include "selfupdate/core/UpdateLog.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace selfupdate::apply {
namespace {

const QString kSection = QStringLiteral("CONFIG");
const QString kKey = QStringLiteral("LOGFILENAME");
constexpr char kDigestSection[] = "SHA256";

QString QuotedWhenBlank(const QString& text) {
    // Only blanks trigger quoting, so "/opt/My App/run" becomes "\"/opt/My App/run\"".
    return text.contains(QLatin1Char(' ')) ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

bool IsAbsolute(const QString& path) {
    // A leading "/" or a colon anywhere, as in a drive such as "C:", counts as absolute.
    return path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char(':'));
}

} // namespace

QString HandOverFilePath(const QString& updateFolder) {
    return WithSeparator(updateFolder) + QLatin1String(kHandOverFileName);
}

bool WriteHandOverFile(const QString& updateFolder, const QString& logFileName,
                       const QMap<QString, QString>& digests, const ReleaseCheck& check) {
    ini::IniFile ini;
    ini.WriteString(kSection.toStdString(), kKey.toStdString(), logFileName.toStdString());
    // QMap iterates in key order, so the digests are written sorted by component name.
    for (auto it = digests.cbegin(); it != digests.cend(); ++it)
        ini.WriteString(kDigestSection, it.key().toStdString(), it.value().toStdString());
    for (const auto& [key, value] :
         {std::pair{"SELFTEST", check.program}, std::pair{"RELEASE", check.release},
          std::pair{"STATEFILE", check.stateFile}, std::pair{"STATESECTION", check.stateSection},
          std::pair{"HANDOVER", check.handOverId}}) {
        // Empty check values are not written at all.
        if (!value.isEmpty())
            ini.WriteString(kSection.toStdString(), key, value.toStdString());
    }
    try {
        // Read by upd only when nobody else can write it.
        placing::ReplacingFile out(QFile::encodeName(HandOverFilePath(updateFolder)).toStdString(),
                                   0600);
        out.Write(ini.Bytes());
        out.Commit();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

HandOverFile TakeHandOver(const QString& updateFolder) {
    const QString path = HandOverFilePath(updateFolder);
    HandOverFile handOver;
    // When the file is not accepted, handOver stays empty except for the default log name, and the
    // file is still unlinked below.
    if (IsPrivateFile(path)) {
        const ControlFile file(path);
        const QString digests = QString::fromLatin1(kDigestSection);
        handOver.logName = file.readText(kSection, kKey);
        handOver.check.program = file.readText(kSection, QStringLiteral("SELFTEST"));
        handOver.check.release = file.readText(kSection, QStringLiteral("RELEASE"));
        handOver.check.stateFile = file.readText(kSection, QStringLiteral("STATEFILE"));
        handOver.check.stateSection = file.readText(kSection, QStringLiteral("STATESECTION"));
        handOver.check.handOverId = file.readText(kSection, QStringLiteral("HANDOVER"));
        for (const QString& name : file.keys(digests))
            handOver.digests.insert(name, file.readText(digests, name));
    }
    ::unlink(QFile::encodeName(path).constData()); // a link goes, what it names stays
    if (handOver.logName.isEmpty())
        handOver.logName = QString::fromLatin1(kDefaultLogFileName);
    return handOver;
}

QString TakeHandOverLogName(const QString& documentsFolder) {
    // The whole hand-over is read and only the log name is kept; the file is consumed just the
    // same.
    return TakeHandOver(documentsFolder).logName;
}

QString ProgramPath(const UpdaterHandOver& handOver) {
    return IsAbsolute(handOver.appName) ? handOver.appName
                                        : WithSeparator(handOver.currentFolder) + handOver.appName;
}

QString UpdaterParameters(const UpdaterHandOver& handOver) {
    // "null" fills the program position when no restart is wanted, so the arguments after it keep
    // their positions.
    QString program = QStringLiteral("null");
    if (handOver.autoRestart)
        program = QuotedWhenBlank(ProgramPath(handOver));
    const QString param =
        QuotedWhenBlank(handOver.appParam.isEmpty() ? QStringLiteral(" ") : handOver.appParam);
    // For example, process id 42 with logging, program /opt/app/run, an empty parameter, temporary
    // folder /tmp/u and components "a.cab b.cab" give: 42 L /opt/app/run " " "/tmp/u/" a.cab
    // b.cab.
    return QString::number(handOver.processId) +
           (handOver.logging ? QStringLiteral(" L ") : QStringLiteral(" X ")) + program +
           QLatin1Char(' ') + param + QLatin1Char(' ') + QLatin1Char('"') +
           WithSeparator(handOver.tempFolder) + QLatin1Char('"') + QLatin1Char(' ') +
           handOver.appComps;
}

QStringList UpdaterArguments(const UpdaterHandOver& handOver) {
    // splitCommand splits on blanks outside double quotes and removes the quotes, so the example
    // above becomes 42, L, /opt/app/run, a single blank, /tmp/u/, a.cab and b.cab.
    return QProcess::splitCommand(UpdaterParameters(handOver));
}

} // namespace selfupdate::apply
