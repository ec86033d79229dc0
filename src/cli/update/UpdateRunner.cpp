#include "cli/update/UpdateRunner.h"

#include "cli/update/TextPerson.h"

#include "selfupdate/core/Prefixes.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/engine/EngineProperties.h"
#include "selfupdate/engine/ProgramUpdateConfig.h"
#include "selfupdate/engine/UpdateEngine.h"

#include <QDir>
#include <QFileInfo>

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
    const bool fresh = engine.NewVersionAvailable(false);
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

} // namespace

int RunUpdateCommand(const UpdateCommand& command, QTextStream& out, QTextStream& err) {
    PrintingEngine engine(out);
    TextPerson person(err);
    engine.SetPersonInterface(&person);
    selfupdate::ApplyProgramUpdateConfig(engine);
    // Reports go to standard output; no window may open on a command line.
    engine.OnStatus = [](QObject*, const QString&, int, int) {};
    engine.ShowDownloadProgress = false;
    engine.URL = IsAddress(command.url) ? command.url : Absolute(command.url);
    if (!ApplyProperties(engine, command, err))
        return kExitUsageOrConfiguration;
    try {
        if (command.kind == UpdateCommand::Check)
            return Check(engine, out);
        return Fetch(engine, engine.URL, Absolute(command.folder), out);
    } catch (const selfupdate::EngineError& error) {
        out.flush();
        err << "tessalune-update: " << error.what() << '\n';
        return kExitUsageOrConfiguration;
    } catch (const selfupdate::PrefixError& error) {
        out.flush();
        err << "tessalune-update: " << error.what() << '\n';
        return kExitUsageOrConfiguration;
    }
}

} // namespace updatecli
