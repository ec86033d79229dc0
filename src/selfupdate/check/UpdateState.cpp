#include "selfupdate/check/UpdateState.h"

#include "ini/IniFile.h"
#include "selfupdate/engine/UpdateEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace selfupdate {

namespace {

// Long enough for another process to finish its own read-modify-write.
constexpr int kLockWaitMs = 5000;

QString ConfigFolder(TLastURLRoot root) {
    if (root == lurLOCALMACHINE) {
        const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
        const QString first = dirs.section(QLatin1Char(':'), 0, 0);
        return first.isEmpty() ? QStringLiteral("/etc/xdg") : first;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

ini::IniFile LoadDocument(const QString& fileName) {
    return ini::IniFile::Load(fileName.toStdString()).value_or(ini::IniFile());
}

// Temporary files of a write that was killed before its rename ("<name>.XXXXXX"). Only called
// under the lock, when no other write can be running.
void RemoveStaleTemporaries(const QString& fileName) {
    const QFileInfo info(fileName);
    QDir folder = info.absoluteDir();
    const QStringList leftovers =
        folder.entryList({info.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QString& name : leftovers) {
        folder.remove(name);
    }
}

} // namespace

TLastURLEntry OwnStateEntry(const TLastURLEntry& configured) {
    if (!configured.Key.isEmpty() && !configured.Section.isEmpty())
        return configured;
    TLastURLEntry own;
    own.Key = QStringLiteral("Software\\Tessalune");
    own.Section = QStringLiteral("Update");
    own.RegRoot = lurLOCALUSER;
    return own;
}

UpdateState::UpdateState(const TLastURLEntry& entry)
    : fileName_(ConfigFolder(entry.RegRoot) + QStringLiteral("/tessalune-update.ini")),
      section_(entry.Key + QLatin1Char('\\') + entry.Section) {}

QString UpdateState::read(const QString& name) const {
    const ini::IniFile doc = LoadDocument(fileName_);
    const auto value = doc.Find(section_.toStdString(), name.toStdString());
    return value ? QString::fromUtf8(value->data(), static_cast<qsizetype>(value->size()))
                 : QString();
}

bool UpdateState::write(const QString& name, const QString& rawValue) {
    // One line per value: a line break from a server-given address must not add keys.
    QString value = rawValue;
    value.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    // Two programs updating at once must not lose each other's values.
    QLockFile lock(fileName_ + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return false;
    RemoveStaleTemporaries(fileName_);
    ini::IniFile doc = LoadDocument(fileName_);
    doc.SetNewLineEnd("\n");
    doc.WriteString(section_.toStdString(), name.toStdString(), value.toStdString());
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string& bytes = doc.Bytes();
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file.commit();
}

} // namespace selfupdate
