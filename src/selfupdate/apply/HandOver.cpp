#include "selfupdate/apply/HandOver.h"

#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/core/Codepage.h"
#include "selfupdate/core/ControlFile.h"
#include "selfupdate/core/UpdateLog.h"
#include "ini/IniFile.h"
#include "settings/ReplacingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <system_error>

namespace selfupdate::apply {
namespace {

const QString kSection = QStringLiteral("CONFIG");
const QString kKey = QStringLiteral("LOGFILENAME");

QString QuotedWhenBlank(const QString& text) {
    return text.contains(QLatin1Char(' ')) ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

bool IsAbsolute(const QString& path) {
    return path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char(':'));
}

} // namespace

QString HandOverFilePath(const QString& documentsFolder) {
    return WithSeparator(documentsFolder) + QLatin1String(kHandOverFileName);
}

bool WriteHandOverFile(const QString& documentsFolder, const QString& logFileName) {
    const std::filesystem::path file =
        QFile::encodeName(HandOverFilePath(documentsFolder)).toStdString();
    ini::IniFile ini = ini::IniFile::Load(file).value_or(ini::IniFile());
    ini.WriteString(kSection.toStdString(), kKey.toStdString(), logFileName.toStdString());
    try {
        std::filesystem::create_directories(file.parent_path());
        settings::ReplacingFile out(file);
        out.Write(ini.Bytes());
        out.Commit();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

QString TakeHandOverLogName(const QString& documentsFolder) {
    const QString path = HandOverFilePath(documentsFolder);
    QString name;
    if (QFileInfo(path).isFile()) {
        name = ControlFile(path).readText(kSection, kKey);
        QFile::remove(path);
    }
    return name.isEmpty() ? QString::fromLatin1(kDefaultLogFileName) : name;
}

QString UpdaterParameters(const UpdaterHandOver& handOver) {
    QString program = QStringLiteral("null");
    if (handOver.autoRestart) {
        program = IsAbsolute(handOver.appName)
                      ? handOver.appName
                      : WithSeparator(handOver.currentFolder) + handOver.appName;
        program = QuotedWhenBlank(program);
    }
    const QString param =
        QuotedWhenBlank(handOver.appParam.isEmpty() ? QStringLiteral(" ") : handOver.appParam);
    return QString::number(handOver.processId) +
           (handOver.logging ? QStringLiteral(" L ") : QStringLiteral(" X ")) + program +
           QLatin1Char(' ') + param + QLatin1Char(' ') + QLatin1Char('"') +
           WithSeparator(handOver.tempFolder) + QLatin1Char('"') + QLatin1Char(' ') +
           handOver.appComps;
}

QStringList UpdaterArguments(const UpdaterHandOver& handOver) {
    return QProcess::splitCommand(UpdaterParameters(handOver));
}

} // namespace selfupdate::apply
