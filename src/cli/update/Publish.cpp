#include "cli/update/Publish.h"

#include "cli/update/UpdateCommandLine.h"

#include "ini/IniFile.h"
#include "placing/CopyFile.h"
#include "placing/ReplacingFile.h"
#include "selfupdate/check/InstallationFiles.h"
#include "selfupdate/check/KeyFiles.h"
#include "selfupdate/check/ReleaseVerification.h"
#include "selfupdate/core/Checksums.h"
#include "selfupdate/core/VersionText.h"
#include "version/VersionRecord.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <chrono>

namespace updatecli {
namespace {

constexpr int kExitPublished = 0;
constexpr int kExitCannotPublish = 1;
constexpr int kExitUsage = 2;
// A release that expires later than this was meant never to expire: leave --expires out.
constexpr int kMaxExpiryDays = 36500;

const QString kNewSuffix = QStringLiteral("_NEW");

// One file of the release as the control file names it.
struct ReleaseFile {
    QString path;       // in the release folder
    QString relative;   // installed path below the program folder, "/" separated
    QString servedName; // relative path on the server ("_NEW" added for executables)
    bool component = false;
};

QString LocalName(const QString& servedName) {
    return servedName.section(QLatin1Char('/'), -1);
}

QString Windows(const QString& relative) {
    QString text = relative;
    return text.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString Url(const QString& baseUrl, const QString& servedName) {
    QString url = baseUrl;
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    for (const QString& segment : servedName.split(QLatin1Char('/')))
        url += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return url;
}

QString TargetDir(const QString& relative) {
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    return QStringLiteral("{APP}\\") +
           (slash < 0 ? QString() : Windows(relative.left(slash)) + QLatin1Char('\\'));
}

std::int32_t Checksum(const QString& file, bool useCrc32) {
    return useCrc32 ? selfupdate::FileCRC32(file) : selfupdate::ByteSumChecksum(file);
}

// A file in a hidden folder is named by that folder: ".anterior" rather than all it keeps.
QString SkippedName(const QString& relative) {
    const QStringList segments = relative.split(QLatin1Char('/'));
    for (qsizetype i = 0; i + 1 < segments.size(); ++i)
        if (segments[i].startsWith(QLatin1Char('.')))
            return segments.mid(0, i + 1).join(QLatin1Char('/'));
    return relative;
}

// "NAME_NEW" beside the top-level executable NAME: the copy an earlier publish made.
bool IsOwnComponentCopy(const QDir& root, const QString& relative) {
    if (relative.contains(QLatin1Char('/')) || !relative.endsWith(kNewSuffix))
        return false;
    const QFileInfo original(root.filePath(relative.chopped(kNewSuffix.size())));
    return original.isFile() && !original.isSymLink() && original.isExecutable();
}

// Every regular file of the release but our own products (the control file, its signature and
// the "_NEW" copies) and what belongs to one installation (settings, update state, logs, other
// leftovers of updates, hidden files and folders), which are named in `skipped`. A link is never
// followed: it could name anything on the publisher's machine. Top-level executables are the
// program's components.
QList<ReleaseFile> ListRelease(const QString& folder, const QString& controlFile,
                               QStringList& skipped) {
    QList<ReleaseFile> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = root.relativeFilePath(info.absoluteFilePath());
        if (info.absoluteFilePath() == controlFile ||
            info.absoluteFilePath() == controlFile + QStringLiteral(".sig") ||
            IsOwnComponentCopy(root, relative))
            continue;
        if (info.isSymLink() || !info.isFile() ||
            selfupdate::IsPerInstallationFile(relative.toStdString())) {
            skipped.append(SkippedName(relative));
            continue;
        }
        const bool component = !relative.contains(QLatin1Char('/')) && info.isExecutable();
        files.append({info.absoluteFilePath(), relative,
                      component ? relative + kNewSuffix : relative, component});
    }
    skipped.removeDuplicates();
    skipped.sort();
    std::sort(files.begin(), files.end(), [](const ReleaseFile& a, const ReleaseFile& b) {
        if (a.component != b.component)
            return a.component; // the program's own files first
        return a.relative < b.relative;
    });
    return files;
}

// The engine keeps a downloaded file back as a component when its name occurs anywhere in
// the component list, and leaves the components side by side in its temporary folder until
// upd places them: their names must differ, and no other file may look like one. Other files
// are moved to their target folders one by one, so they may share a name across folders.
QString CheckNames(const QList<ReleaseFile>& files, const QString& appComps) {
    QStringList components;
    for (const ReleaseFile& file : files) {
        const QString name = LocalName(file.servedName).toUpper();
        if (file.component && components.contains(name))
            return QStringLiteral("há dois ficheiros com o nome %1")
                .arg(LocalName(file.servedName));
        if (file.component)
            components.append(name);
        if (!file.component && appComps.toUpper().contains(name))
            return QStringLiteral("%1 seria tomado por um componente do programa; mude-lhe o nome")
                .arg(file.relative);
    }
    return {};
}

void WriteUpdateSection(ini::IniFile& ini, const PublishOptions& options, const QString& mainPath,
                        const version::tfvi& mainVersion) {
    const std::string section = "update";
    ini.WriteString(section, "signature", "Tessalune");
    ini.WriteString(section, "descr",
                    ("Tessalune " + selfupdate::VersionToText(mainVersion)).toStdString());
    ini.WriteString(section, "localversion", "{APP}\\" + std::string(kMainExecutable));
    switch (options.kind) {
    case PublishOptions::Kind::Version:
        ini.WriteString(section, "newversion",
                        selfupdate::VersionToText(mainVersion).toStdString());
        break;
    case PublishOptions::Kind::Checksum:
        ini.WriteInteger(section, "newchecksum", Checksum(mainPath, options.useCrc32));
        break;
    case PublishOptions::Kind::Date: {
        const QDateTime modified = QFileInfo(mainPath).lastModified();
        ini.WriteString(section, "date",
                        modified.toString(QStringLiteral("dd/MM/yyyy")).toStdString());
        ini.WriteString(section, "time", modified.toString(QStringLiteral("HH:mm")).toStdString());
        break;
    }
    }
}

// A release arrives whole: no file section compares a file with its own local copy, since a
// file added in this release has none (and a missing local file needs no update under the
// engine's default rule), and a file whose version changed may keep its byte sum.
// A version release: every file is taken by an installation whose program is older than the
// release, by comparing the installed program's version record with the release's.
// A checksum or date release (a rebuild may keep its version): the update section decides, and
// every file is taken whenever the release is; the release's version is still written, so the
// engine can refuse it where a newer program is installed.
void WriteFileSection(ini::IniFile& ini, int n, const ReleaseFile& file,
                      const version::tfvi& releaseVersion, const PublishOptions& options,
                      bool sign) {
    const std::string section = "file" + std::to_string(n);
    const QFileInfo info(file.path);
    const auto size = static_cast<int>(std::min<qint64>(info.size(), INT32_MAX));
    ini.WriteString(section, "url", Url(options.baseUrl, file.servedName).toStdString());
    if (options.kind == PublishOptions::Kind::Version)
        ini.WriteString(section, "localversion", "{APP}\\" + std::string(kMainExecutable));
    if (!releaseVersion.isEmpty())
        ini.WriteString(section, "newversion",
                        selfupdate::VersionToText(releaseVersion).toStdString());
    ini.WriteString(section, "targetdir", TargetDir(file.relative).toStdString());
    // The publisher's public key is no component to choose: a person who left it out would
    // refuse the releases signed after the key changed.
    if (file.relative == QLatin1String(selfupdate::signing::kInstalledKeysFileName)) {
        ini.WriteInteger(section, "mandatory", 1);
        ini.WriteInteger(section, "hidden", 1);
    }
    ini.WriteInteger(section, "filesize", size);
    ini.WriteString(section, "descr", file.relative.toStdString());
    if (sign) {
        const auto digest =
            selfupdate::signing::Sha256OfFile(QFile::encodeName(file.path).toStdString());
        ini.WriteString(section, "sha256", digest.value_or(std::string()));
    }
}

// What publish writes is served to everybody: readable by all (less the umask), whatever the
// mode of a file that was there before.
bool WritePublished(const QString& path, std::string_view bytes) {
    try {
        placing::ReplacingFile out(QFile::encodeName(path).toStdString(),
                                   placing::platform::AfterUmask(0666));
        out.Write(bytes);
        out.Commit();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The served copy "NAME_NEW" of the executable NAME, runnable like it.
bool CopyComponent(const QString& source, const QString& copy) {
    placing::CopyOptions options;
    options.mode = placing::platform::AfterUmask(0777);
    std::error_code error;
    return placing::CopyReplacing(QFile::encodeName(source).toStdString(),
                                  QFile::encodeName(copy).toStdString(), options, error);
}

// The detached signature over the control file's exact bytes, beside it as "<name>.sig".
bool WriteSignature(const QString& controlFile, const ini::IniFile& ini,
                    const selfupdate::signing::KeyPair& keys) {
    const auto signature = selfupdate::signing::Sign(keys, ini.Bytes());
    return WritePublished(controlFile + QStringLiteral(".sig"),
                          selfupdate::signing::ToBase64(signature) + "\n");
}

} // namespace

std::optional<PublishOptions> ParsePublishArguments(const QStringList& arguments, QString* error) {
    PublishOptions options;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--kind") || argument == QLatin1String("--out") ||
            argument == QLatin1String("--sign") || argument == QLatin1String("--expires")) {
            if (i + 1 >= arguments.size()) {
                *error = argument + QStringLiteral(" precisa de um valor");
                return std::nullopt;
            }
            const QString value = arguments[++i];
            bool number = false;
            if (argument == QLatin1String("--out")) {
                options.out = value;
            } else if (argument == QLatin1String("--sign")) {
                options.signKey = value;
            } else if (argument == QLatin1String("--expires")) {
                options.expiresDays = value.toInt(&number);
                if (!number || options.expiresDays < 1 || options.expiresDays > kMaxExpiryDays) {
                    *error = QStringLiteral("--expires precisa de um número de dias de 1 a %1, "
                                            "não \"%2\"")
                                 .arg(kMaxExpiryDays)
                                 .arg(value);
                    return std::nullopt;
                }
            } else if (value == QLatin1String("version")) {
                options.kind = PublishOptions::Kind::Version;
            } else if (value == QLatin1String("checksum")) {
                options.kind = PublishOptions::Kind::Checksum;
            } else if (value == QLatin1String("date")) {
                options.kind = PublishOptions::Kind::Date;
            } else {
                *error =
                    QStringLiteral("--kind é version, checksum ou date, não \"%1\"").arg(value);
                return std::nullopt;
            }
        } else if (argument == QLatin1String("--crc32")) {
            options.useCrc32 = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("opção desconhecida: %1").arg(argument);
            return std::nullopt;
        } else {
            positional.append(argument);
        }
    }
    if (positional.size() != 2) {
        *error = QStringLiteral("publish precisa de uma PASTA e de um URL_BASE");
        return std::nullopt;
    }
    options.folder = positional[0];
    options.baseUrl = positional[1];
    return options;
}

int RunPublish(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QString error;
    const auto options = ParsePublishArguments(arguments, &error);
    if (!options) {
        err << "tessalune-update: " << error << '\n' << kTryHelpText;
        return kExitUsage;
    }
    const QString folder = QDir(options->folder).absolutePath();
    const QString mainPath = folder + QLatin1Char('/') + QLatin1String(kMainExecutable);
    if (!QFileInfo(mainPath).isFile()) {
        err << "tessalune-update: " << folder << " não tem o programa " << kMainExecutable << '\n';
        return kExitCannotPublish;
    }
    const version::tfvi mainVersion =
        version::ReadFileVersion(QFile::encodeName(mainPath).toStdString());
    if (options->kind == PublishOptions::Kind::Version && mainVersion.isEmpty()) {
        err << "tessalune-update: " << mainPath << " não tem registo de versão\n";
        return kExitCannotPublish;
    }
    const QString controlFile =
        QFileInfo(options->out.isEmpty()
                      ? folder + QLatin1Char('/') + QLatin1String(kControlFileName)
                      : options->out)
            .absoluteFilePath();
    QStringList skipped;
    const QList<ReleaseFile> files = ListRelease(folder, controlFile, skipped);
    QStringList comps;
    for (const ReleaseFile& file : files)
        if (file.component)
            comps.append(LocalName(file.servedName));
    const QString appComps = comps.join(QLatin1Char(' '));
    if (const QString problem = CheckNames(files, appComps); !problem.isEmpty()) {
        err << "tessalune-update: " << problem << '\n';
        return kExitCannotPublish;
    }

    std::optional<selfupdate::signing::KeyPair> keys;
    if (!options->signKey.isEmpty()) {
        keys = selfupdate::signing::ReadSecretKeyFile(
            QFile::encodeName(options->signKey).toStdString());
        if (!keys) {
            err << "tessalune-update: " << options->signKey
                << " não é um ficheiro de chave secreta\n";
            return kExitCannotPublish;
        }
    }

    ini::IniFile ini;
    WriteUpdateSection(ini, *options, mainPath, mainVersion);
    const auto now = std::chrono::system_clock::now();
    // The time of signing, so that a replayed older release can be told apart.
    if (keys)
        ini.WriteString("update", "signed", selfupdate::signing::UtcStamp(now));
    if (options->expiresDays > 0)
        ini.WriteString(
            "update", "expires",
            selfupdate::signing::UtcStamp(now + std::chrono::hours(24) * options->expiresDays));
    ini.WriteInteger("application", "appupdate", 1);
    ini.WriteString("application", "appname", "{APP}\\" + std::string(kMainExecutable));
    ini.WriteString("application", "appcomps", appComps.toStdString());
    ini.WriteInteger("files", "count", static_cast<int>(files.size()));
    for (const QString& name : skipped)
        out << "não publicado: " << name << '\n';
    for (qsizetype i = 0; i < files.size(); ++i) {
        const ReleaseFile& file = files[i];
        if (file.component &&
            !CopyComponent(file.path, folder + QLatin1Char('/') + file.servedName)) {
            err << "tessalune-update: não é possível escrever " << file.servedName << '\n';
            return kExitCannotPublish;
        }
        WriteFileSection(ini, static_cast<int>(i + 1), file, mainVersion, *options,
                         keys.has_value());
        out << Url(options->baseUrl, file.servedName) << '\n';
    }
    if (!WritePublished(controlFile, ini.Bytes())) {
        err << "tessalune-update: não é possível escrever " << controlFile << '\n';
        return kExitCannotPublish;
    }
    if (keys && !WriteSignature(controlFile, ini, *keys)) {
        err << "tessalune-update: não é possível escrever " << controlFile << ".sig\n";
        return kExitCannotPublish;
    }
    out << "ficheiro de controlo: " << controlFile << '\n';
    return kExitPublished;
}

} // namespace updatecli
