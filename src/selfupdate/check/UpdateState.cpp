#include "selfupdate/check/UpdateState.h"

#include "selfupdate/core/IniDocument.h"
#include "selfupdate/engine/UpdateEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace selfupdate {

namespace {

QString ConfigFolder(TLastURLRoot root) {
    if (root == lurLOCALMACHINE) {
        const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
        const QString first = dirs.section(QLatin1Char(':'), 0, 0);
        return first.isEmpty() ? QStringLiteral("/etc/xdg") : first;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

IniDocument LoadDocument(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return IniDocument::Parse(QString());
    return IniDocument::Parse(QString::fromUtf8(file.readAll()));
}

} // namespace

UpdateState::UpdateState(const TLastURLEntry& entry)
    : fileName_(ConfigFolder(entry.RegRoot) + QStringLiteral("/tessalune-update.ini")),
      section_(entry.Key + QLatin1Char('\\') + entry.Section) {}

QString UpdateState::read(const QString& name) const {
    return LoadDocument(fileName_).value(section_, name).value_or(QString());
}

bool UpdateState::write(const QString& name, const QString& rawValue) {
    // One line per value: a line break from a server-given address must not add keys.
    QString value = rawValue;
    value.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const IniDocument doc = LoadDocument(fileName_);
    QString text;
    bool written = false;
    for (const QString& section : doc.sectionNames()) {
        text += QLatin1Char('[') + section + QStringLiteral("]\n");
        const bool ours = section.compare(section_, Qt::CaseInsensitive) == 0;
        for (const QString& key : doc.keys(section)) {
            if (ours && key.compare(name, Qt::CaseInsensitive) == 0) {
                text += name + QLatin1Char('=') + value + QLatin1Char('\n');
                written = true;
            } else {
                text += key + QLatin1Char('=') + doc.value(section, key).value_or(QString()) +
                        QLatin1Char('\n');
            }
        }
        if (ours && !written) {
            text += name + QLatin1Char('=') + value + QLatin1Char('\n');
            written = true;
        }
    }
    if (!written)
        text += QLatin1Char('[') + section_ + QStringLiteral("]\n") + name + QLatin1Char('=') +
                value + QLatin1Char('\n');
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace selfupdate
