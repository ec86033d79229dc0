#include "selfupdate/apply/HandOver.h"

#include "ini/IniFile.h"
#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/core/Codepage.h"
#include "selfupdate/core/ControlFile.h"
#include "selfupdate/core/UpdateLog.h"
#include "settings/ReplacingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <system_error>

namespace selfupdate::apply {
namespace {

const QString kSection = QStringLiteral("CONFIG");
const QString kKey = QStringLiteral("LOGFILENAME");
const std::string kKeptSection = "KEPT";

std::vector<KeptByEngine> ReadKept(const ControlFile& file) {
    const QString section = QString::fromStdString(kKeptSection);
    std::vector<KeptByEngine> kept;
    const int count = file.readInteger(section, QStringLiteral("COUNT"), 0);
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        const QString target = file.readText(section, QStringLiteral("TARGET") + n);
        if (!target.isEmpty())
            kept.push_back({target, file.readText(section, QStringLiteral("FILE") + n)});
    }
    return kept;
}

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

bool WriteHandOverFile(const QString& documentsFolder, const QString& logFileName,
                       const QMap<QString, QString>& digests, const ReleaseCheck& check,
                       const std::vector<KeptByEngine>& kept) {
    const std::filesystem::path file =
        QFile::encodeName(HandOverFilePath(documentsFolder)).toStdString();
    ini::IniFile ini = ini::IniFile::Load(file).value_or(ini::IniFile());
    ini.WriteString(kSection.toStdString(), kKey.toStdString(), logFileName.toStdString());
    ini.WriteInteger(kSection.toStdString(), "SIGNED", digests.isEmpty() ? 0 : 1);
    for (auto it = digests.cbegin(); it != digests.cend(); ++it)
        ini.WriteString("SHA256", it.key().toStdString(), it.value().toStdString());
    for (const auto& [key, value] :
         {std::pair{"SELFTEST", check.program}, std::pair{"RELEASE", check.release},
          std::pair{"STATEFILE", check.stateFile}, std::pair{"STATESECTION", check.stateSection}}) {
        if (!value.isEmpty())
            ini.WriteString(kSection.toStdString(), key, value.toStdString());
    }
    // Always written: entries an earlier hand-over left beyond COUNT are never read.
    ini.WriteInteger(kKeptSection, "COUNT", static_cast<int>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        ini.WriteString(kKeptSection, "TARGET" + n, kept[i].target.toStdString());
        ini.WriteString(kKeptSection, "FILE" + n, kept[i].kept.toStdString());
    }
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

HandOverFile TakeHandOver(const QString& documentsFolder) {
    const QString path = HandOverFilePath(documentsFolder);
    HandOverFile handOver;
    if (QFileInfo(path).isFile()) {
        const ControlFile file(path);
        handOver.logName = file.readText(kSection, kKey);
        handOver.signedRelease = file.readFlag(kSection, QStringLiteral("SIGNED"));
        handOver.check.program = file.readText(kSection, QStringLiteral("SELFTEST"));
        handOver.check.release = file.readText(kSection, QStringLiteral("RELEASE"));
        handOver.check.stateFile = file.readText(kSection, QStringLiteral("STATEFILE"));
        handOver.check.stateSection = file.readText(kSection, QStringLiteral("STATESECTION"));
        for (const QString& name : file.keys(QStringLiteral("SHA256")))
            handOver.digests.insert(name, file.readText(QStringLiteral("SHA256"), name));
        handOver.kept = ReadKept(file);
        QFile::remove(path);
    }
    if (handOver.logName.isEmpty())
        handOver.logName = QString::fromLatin1(kDefaultLogFileName);
    return handOver;
}

QString TakeHandOverLogName(const QString& documentsFolder) {
    return TakeHandOver(documentsFolder).logName;
}

QString ProgramPath(const UpdaterHandOver& handOver) {
    return IsAbsolute(handOver.appName) ? handOver.appName
                                        : WithSeparator(handOver.currentFolder) + handOver.appName;
}

QString UpdaterParameters(const UpdaterHandOver& handOver) {
    QString program = QStringLiteral("null");
    if (handOver.autoRestart)
        program = QuotedWhenBlank(ProgramPath(handOver));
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
