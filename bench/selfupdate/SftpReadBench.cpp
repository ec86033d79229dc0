// Reads one large file from a loopback OpenSSH server through the SFTP transport and prints
// the throughput of each run and their median: "run <n>: <MiB/s> MiB/s". Needs root (the
// server and its test account, as in the SFTP tests).
//   selfupdate_sftp_bench [MIB] [RUNS]
#include "selfupdate/transport/SftpSession.h"
#include "support/SshServer.h"

#include <QByteArray>
#include <QElapsedTimer>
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

} // namespace

int main(int argc, char** argv) {
    QTextStream out(stdout);
    const int mib = argc > 1 ? std::atoi(argv[1]) : 256;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (mib < 1 || runs < 1) {
        out << "usage: selfupdate_sftp_bench [MIB] [RUNS]\n";
        return 2;
    }
    if (!testing_support::SshServer::unavailableReason().isEmpty()) {
        out << testing_support::SshServer::unavailableReason() << "\n";
        return 2;
    }
    testing_support::SshServer server;
    QString error;
    if (!server.start(&error) || !server.putFile("big.bin", Content(qsizetype(mib) << 20))) {
        out << "cannot start the server: " << error << "\n";
        return 1;
    }
    std::vector<double> rates;
    for (int run = 1; run <= runs; ++run) {
        selfupdate::SftpSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = server.port();
        settings.user = server.user();
        settings.password = server.password();
        selfupdate::SftpSession session(settings, {});
        if (!session.connect() ||
            session.openFile(QString(), QStringLiteral("big.bin")) != selfupdate::SftpOpen::Opened)
            return 1;
        QElapsedTimer clock;
        clock.start();
        const selfupdate::SftpRead read =
            session.readFile([](const char*, std::size_t) { return true; });
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (read.end != selfupdate::SftpRead::Finished || read.bytes != (qint64(mib) << 20))
            return 1;
        rates.push_back(static_cast<double>(read.bytes) / seconds / 1048576.0);
        out << "run " << run << ": " << rates.back() << " MiB/s\n";
    }
    std::sort(rates.begin(), rates.end());
    out << "median: " << rates[rates.size() / 2] << " MiB/s\n";
    return 0;
}
