// Reads one large file from a loopback OpenSSH server over SFTP and prints the throughput of
// each run and their median: "<way> run <n>: <MiB/s> MiB/s". The ways alternate run by run:
// "session" reads with the bare SftpSession into nothing; "engine" downloads with the engine's
// URLGetFile (transfer thread, progress notifications and cancel queries every 4096 bytes,
// temporary file and rename into FOLDER). Needs root (the server and its test account, as in
// the SFTP tests).
//   selfupdate_sftp_bench [MIB] [RUNS] [FOLDER]   (FOLDER: default the temporary folder)
#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/transport/SftpSession.h"
#include "support/SshServer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

QByteArray Content(qsizetype size) {
    QByteArray bytes(size, '\0');
    unsigned state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

double Median(std::vector<double> rates) {
    std::sort(rates.begin(), rates.end());
    return rates[rates.size() / 2];
}

// Bytes read by the bare session; -1 on failure. The file is opened before the clock starts.
qint64 SessionRun(const testing_support::SshServer& server, QElapsedTimer& clock) {
    selfupdate::SftpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    settings.user = server.user();
    settings.password = server.password();
    selfupdate::SftpSession session(settings, {});
    if (!session.connect() ||
        session.openFile(QString(), QStringLiteral("big.bin")) != selfupdate::SftpOpen::Opened)
        return -1;
    clock.start();
    const selfupdate::SftpRead read =
        session.readFile([](const char*, std::size_t) { return true; });
    return read.end == selfupdate::SftpRead::Finished ? read.bytes : -1;
}

// Bytes placed by the engine; -1 on failure. The connection is made before the clock starts.
qint64 EngineRun(const testing_support::SshServer& server, const QString& folder,
                 QElapsedTimer& clock) {
    selfupdate::TUpdateEngine engine;
    engine.UpdateType = selfupdate::sftpUpdate;
    engine.Host = QStringLiteral("127.0.0.1");
    engine.Port = server.port();
    engine.UserID = server.user();
    engine.Password = server.password();
    engine.URL = QStringLiteral("sftp://127.0.0.1/big.bin");
    qint64 last = 0;
    engine.OnFileProgress = [&last](QObject*, const QString&, long pos, long) { last = pos; };
    if (engine.StartConnection() != 0 || engine.FTPConnect() != 0)
        return -1;
    clock.start();
    const bool fetched =
        engine.URLGetFile(engine.HintConnect(), QStringLiteral("big.bin"), folder + '/', false);
    engine.StopConnection();
    QFile::remove(folder + QStringLiteral("/big.bin"));
    return fetched ? last : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int mib = argc > 1 ? std::atoi(argv[1]) : 256;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (mib < 1 || runs < 1) {
        out << "usage: selfupdate_sftp_bench [MIB] [RUNS] [FOLDER]\n";
        return 2;
    }
    QTemporaryDir scratch(argc > 3 ? QString::fromLocal8Bit(argv[3]) + QStringLiteral("/sftpXXXXXX")
                                   : QDir::tempPath() + QStringLiteral("/sftpXXXXXX"));
    if (!testing_support::SshServer::unavailableReason().isEmpty()) {
        out << testing_support::SshServer::unavailableReason() << "\n";
        return 2;
    }
    testing_support::SshServer server;
    QString error;
    if (!scratch.isValid() || !server.start(&error) ||
        !server.putFile("big.bin", Content(qsizetype(mib) << 20))) {
        out << "cannot start the server: " << error << "\n";
        return 1;
    }
    // Keys remembered by the engine stay out of the user's configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.path()));
    const qint64 expected = qint64(mib) << 20;
    std::vector<double> session;
    std::vector<double> engine;
    for (int run = 1; run <= runs; ++run) {
        QElapsedTimer clock;
        if (SessionRun(server, clock) != expected)
            return 1;
        double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        session.push_back(static_cast<double>(expected) / seconds / 1048576.0);
        out << "session run " << run << ": " << session.back() << " MiB/s\n";

        if (EngineRun(server, scratch.path(), clock) != expected)
            return 1;
        seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        engine.push_back(static_cast<double>(expected) / seconds / 1048576.0);
        out << "engine run " << run << ": " << engine.back() << " MiB/s\n";
    }
    out << "session median: " << Median(session) << " MiB/s\n";
    out << "engine median: " << Median(engine) << " MiB/s\n";
    out << "engine/session: " << Median(engine) / Median(session) << "\n";
    return 0;
}
