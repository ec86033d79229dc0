#include "cli/update/UpdateRunner.h"

#include "cli/update/TextPerson.h"

#include "selfupdate/apply/HandOver.h"
#include "selfupdate/core/PortugueseTexts.h"
#include "selfupdate/core/Prefixes.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/engine/EngineProperties.h"
#include "selfupdate/engine/ProgramUpdateConfig.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/engine/UpdateSequence.h"
#include "selfupdate/transport/Transport.h"

#include "selfupdate/core/VersionText.h"
#include "version/VersionRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sys/statvfs.h>

#include <memory>

namespace updatecli {

namespace {

// The engine with every report also printed, as the update log would show it.
class PrintingEngine : public selfupdate::TUpdateEngine {
public:
    explicit PrintingEngine(QTextStream& out) : out_(out) {}

    void ReportStatus(int id, const QString& argument, int errorCode, int statusCode) override {
        TUpdateEngine::ReportStatus(id, argument, errorCode, statusCode);
        out_ << selfupdate::StatusLine(id, selfupdate::StatusMessage(id, argument), statusCode,
                                       errorCode)
             << '\n';
        out_.flush();
    }

private:
    QTextStream& out_;
};

// The engine of apply: {APP} is the program's folder, and the hand-over to upd waits for upd.
// upd waits for a process to end before it touches a file; the command line itself cannot be
// that process (it waits for upd), so a stand-in process is ended once upd has started.
class ApplyingEngine : public PrintingEngine {
public:
    ApplyingEngine(QTextStream& out, QString appFolder)
        : PrintingEngine(out), appFolder_(std::move(appFolder)) {}
    ~ApplyingEngine() override { EndStandIn(); }

    // Why upd did not finish its part, in the words apply ends with; empty when it did.
    const QString& UpdaterFailure() const { return updaterFailure_; }

    // Whether the program's file system (where the update's files are written) is full.
    bool OutOfRoom() const {
        struct statvfs room {};
        return ::statvfs(QFile::encodeName(appFolder_).constData(), &room) == 0 &&
               static_cast<qint64>(room.f_bavail) * static_cast<qint64>(room.f_frsize) <
                   kFullBelowBytes;
    }

    void ConvertPrefix(const QString& prefix, QString& s) override {
        if (prefix == QLatin1String("APP")) {
            selfupdate::PrefixFolders folders = selfupdate::DefaultPrefixFolders(TemporaryFolder());
            folders.app = appFolder_;
            s = selfupdate::ConvertPrefix(prefix, folders);
            return;
        }
        PrintingEngine::ConvertPrefix(prefix, s);
    }

    // True when upd ran to its end with status 0.
    bool UpdaterSucceeded() const { return updaterSucceeded_; }

protected:
    qint64 UpdaterWaitsFor() const override {
        if (standIn_.state() == QProcess::NotRunning) {
            standIn_.start(QStringLiteral("sleep"), {QStringLiteral("600")});
            standIn_.waitForStarted();
        }
        return standIn_.processId();
    }

    bool StartUpdater(const QString& program, const QStringList& arguments,
                      const QString& folder) override {
        // Without its stand-in upd would find no process to wait for and do nothing.
        if (standIn_.state() == QProcess::NotRunning)
            return false;
        QProcess upd;
        upd.setProgram(program);
        upd.setArguments(arguments);
        upd.setWorkingDirectory(folder);
        upd.setProcessChannelMode(QProcess::ForwardedChannels);
        upd.start();
        const bool started = upd.waitForStarted();
        EndStandIn();
        if (!started)
            return false;
        upd.waitForFinished(-1);
        const bool ended = upd.exitStatus() == QProcess::NormalExit;
        updaterSucceeded_ = ended && upd.exitCode() == 0;
        if (!updaterSucceeded_)
            updaterFailure_ = ended ? FailureOfUpdater(upd.exitCode())
                                    : QStringLiteral("actualizador interrompido");
        return true;
    }

    void TerminateApplication() override {}

private:
    void EndStandIn() {
        if (standIn_.state() == QProcess::NotRunning)
            return;
        standIn_.kill();
        standIn_.waitForFinished();
    }

    static QString FailureOfUpdater(int status) {
        namespace apply = selfupdate::apply;
        switch (status) {
        case apply::kUpdaterRolledBack:
            return QStringLiteral("reposta a versão anterior");
        case apply::kUpdaterFileAltered:
            return QStringLiteral("ficheiro alterado");
        case apply::kUpdaterDiskFull:
            return QStringLiteral("disco cheio");
        case apply::kUpdaterNotPlaced:
            return QStringLiteral("ficheiro não colocado");
        case apply::kUpdaterNoHandOver:
            return QStringLiteral("entrega ao actualizador perdida");
        default:
            return QStringLiteral("actualização anterior por terminar");
        }
    }

    static constexpr qint64 kFullBelowBytes = 64 * 1024;

    QString appFolder_;
    QString updaterFailure_;
    mutable QProcess standIn_;
    bool updaterSucceeded_ = false;
};

bool IsAddress(const QString& url) {
    return url.contains(QLatin1String("://"));
}

QString Absolute(const QString& path) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// Applies the overrides; false (with the reason printed) on the first bad one.
bool ApplyProperties(selfupdate::TUpdateEngine& engine, const UpdateCommand& command,
                     QTextStream& err) {
    for (const auto& [name, value] : command.properties) {
        const QString problem = selfupdate::SetEngineProperty(engine, name, value);
        if (!problem.isEmpty()) {
            err << "tessalune-update: " << name << ": " << problem << '\n';
            return false;
        }
    }
    return true;
}

int Check(PrintingEngine& engine, QTextStream& out) {
    const bool fresh = selfupdate::UpdateSequence(engine).Check(false).succeeded();
    out << (fresh ? QStringLiteral("nova versão: sim") : QStringLiteral("nova versão: não"))
        << '\n';
    return fresh ? kExitNewVersionOrFetched : kExitNoneOrFailed;
}

int Fetch(PrintingEngine& engine, const QString& url, const QString& folder, QTextStream& out) {
    QString lastFile;
    long lastPos = 0;
    long lastSize = 0;
    engine.OnFileProgress = [&](QObject*, const QString& file, long pos, long size) {
        lastFile = file;
        lastPos = pos;
        lastSize = size;
    };
    bool fetched = false;
    if (engine.StartConnection() == 0) {
        if (engine.UpdateType == selfupdate::ftpUpdate ||
            engine.UpdateType == selfupdate::sftpUpdate) {
            if (engine.Host.isEmpty())
                throw selfupdate::EngineError(QStringLiteral("No host specified"));
            if (engine.FTPConnect() == -1)
                engine.Error();
        }
        QDir().mkpath(folder);
        fetched = engine.URLGetFile(engine.HintConnect(), url, folder + QLatin1Char('/'), false);
        engine.StopConnection();
    }
    if (!lastFile.isEmpty())
        out << "progresso: " << lastFile << ' ' << lastPos << '/' << lastSize << " bytes\n";
    return fetched ? kExitNewVersionOrFetched : kExitNoneOrFailed;
}

QString InstalledVersion(const QString& appFolder) {
    const version::tfvi installed = version::ReadFileVersion(
        QFile::encodeName(appFolder + QStringLiteral("/tessalune")).toStdString());
    return installed.isEmpty() ? QString() : selfupdate::VersionToText(installed);
}

// Why apply did not update, in Portuguese; empty when there is nothing more to say than no.
// A step that could not write (a file not placed, upd not started) on a full disk failed for
// that reason.
QString ReasonNotUpdated(const selfupdate::UpdateOutcome& outcome, const ApplyingEngine& engine) {
    using selfupdate::UpdateResult;
    switch (outcome.result) {
    case UpdateResult::Success:
        return engine.UpdaterFailure();
    case UpdateResult::DownloadError:
    case UpdateResult::NotPlaced:
    case UpdateResult::UpdaterNotStarted:
    case UpdateResult::Failed:
        if (engine.OutOfRoom())
            return selfupdate::PortugueseReason(UpdateResult::DiskFull);
        break;
    default:
        break;
    }
    const QString reason = selfupdate::PortugueseReason(outcome.result);
    return reason.isEmpty() ? engine.UpdaterFailure() : reason;
}

// The whole silent update; the program's folder is the current folder while it runs (upd puts
// the components into its current folder).
int Apply(ApplyingEngine& engine, const QString& appFolder, bool restart, QTextStream& out) {
    engine.UpdateUpdate = selfupdate::wuuSilent;
    engine.AutoRestart = restart;
    engine.OnAppRestart = [](QObject*, bool& allow) { allow = true; };
    const QString previous = QDir::currentPath();
    QDir::setCurrent(appFolder);
    // Also when there turns out to be nothing to install.
    engine.RemoveWhatKilledUpdatesLeft();
    const selfupdate::UpdateOutcome outcome = selfupdate::UpdateSequence(engine).Run(false);
    const bool componentsPlaced = !outcome.componentsHandedOver || engine.UpdaterSucceeded();
    bool updated = outcome.succeeded() && componentsPlaced;
    // A version-based update is only done when the installed program says so.
    const QString announced = outcome.release.newInfo;
    const QString installed = InstalledVersion(appFolder);
    if (updated && !announced.isEmpty() && installed != announced) {
        out << "versão instalada: " << (installed.isEmpty() ? QStringLiteral("?") : installed)
            << ", anunciada: " << announced << '\n';
        updated = false;
    }
    QDir::setCurrent(previous);
    // "sim" only when every file of the release is in place; a failure says why.
    const QString reason = updated ? QString() : ReasonNotUpdated(outcome, engine);
    if (updated)
        out << "actualizado: sim\n";
    else if (!reason.isEmpty())
        out << "actualizado: não (" << reason << ")\n";
    else
        out << "actualizado: não\n";
    return updated ? kExitNewVersionOrFetched : kExitNoneOrFailed;
}

int Run(PrintingEngine& engine, const UpdateCommand& command, QTextStream& out) {
    switch (command.kind) {
    case UpdateCommand::Check:
        return Check(engine, out);
    case UpdateCommand::Fetch:
        return Fetch(engine, engine.URL, Absolute(command.folder), out);
    case UpdateCommand::Apply:
        return Apply(static_cast<ApplyingEngine&>(engine), Absolute(command.folder),
                     command.restart, out);
    }
    return kExitUsageOrConfiguration;
}

} // namespace

int RunUpdateCommand(const UpdateCommand& command, QTextStream& out, QTextStream& err) {
    const bool apply = command.kind == UpdateCommand::Apply;
    if (apply && !QFileInfo(Absolute(command.folder)).isDir()) {
        err << "tessalune-update: " << command.folder << " não é uma pasta\n";
        return kExitUsageOrConfiguration;
    }
    const std::unique_ptr<PrintingEngine> engine =
        apply ? std::make_unique<ApplyingEngine>(out, Absolute(command.folder))
              : std::make_unique<PrintingEngine>(out);
    TextPerson person(err);
    engine->SetPersonInterface(&person);
    selfupdate::ApplyProgramUpdateConfig(*engine);
    // Reports go to standard output; no window may open on a command line.
    engine->OnStatus = [](QObject*, const QString&, int, int) {};
    engine->ShowDownloadProgress = false;
    engine->URL = IsAddress(command.url) ? command.url : Absolute(command.url);
    if (!ApplyProperties(*engine, command, err))
        return kExitUsageOrConfiguration;
    try {
        return Run(*engine, command, out);
    } catch (const selfupdate::EngineError& error) {
        out.flush();
        err << "tessalune-update: "
            << selfupdate::PortugueseUpdateText(QString::fromStdString(error.what())) << '\n';
        return kExitUsageOrConfiguration;
    } catch (const selfupdate::PrefixError& error) {
        out.flush();
        err << "tessalune-update: "
            << selfupdate::PortugueseUpdateText(QString::fromStdString(error.what())) << '\n';
        return kExitUsageOrConfiguration;
    }
}

} // namespace updatecli
