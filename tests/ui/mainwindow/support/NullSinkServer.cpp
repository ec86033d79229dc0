/*
 * Runs a private PulseAudio daemon in a temporary folder with an anonymous unix socket and a null
 * sink, and marks it running only once a pactl info call through that socket succeeds. The
 * constructor leaves running_ false if the process fails to start, exits, or does not answer
 * within about 10 s. address() builds the socket address from the same folder, and playingRates()
 * passes it to pactl to read the sink's streams. The destructor terminates the daemon and kills it
 * if it has not stopped after 3 s.
 */
#include "NullSinkServer.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

namespace uitest {

namespace {

QProcessEnvironment ServerEnvironment(const QString& folder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Its own home and runtime folder: no cookie, no other server's state.
    environment.insert(QStringLiteral("HOME"), folder);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    // An inherited PULSE_SERVER is dropped so it is not passed on to the daemon's environment.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    return environment;
}

} // namespace

NullSinkServer::NullSinkServer() {
    const QString socket = folder_.filePath(QStringLiteral("native"));
    server_.setProcessEnvironment(ServerEnvironment(folder_.path()));
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--log-level=error"), QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket),
         QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=tessalune_test")});
    // If the process never starts, running_ stays false and the tests can check running() before
    // relying on sound.
    if (!server_.waitForStarted(5000)) {
        return;
    }
    const QDeadlineTimer deadline(10000);
    // The wait ends early if the daemon exits; otherwise it retries every 50 ms for up to 10 s,
    // probing only once the socket file exists.
    while (!deadline.hasExpired() && server_.state() == QProcess::Running) {
        if (QFileInfo::exists(socket)) {
            QProcess probe;
            probe.start(QStringLiteral("pactl"),
                        {QStringLiteral("--server"), address(), QStringLiteral("info")});
            // pactl exiting with 0 is the sign that the daemon accepts clients.
            if (probe.waitForFinished(3000) && probe.exitCode() == 0) {
                running_ = true;
                return;
            }
        }
        QThread::msleep(50);
    }
}

NullSinkServer::~NullSinkServer() {
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(3000)) {
            server_.kill();
            server_.waitForFinished(3000);
        }
    }
}

QString NullSinkServer::address() const {
    return QStringLiteral("unix:") + folder_.filePath(QStringLiteral("native"));
}

QStringList NullSinkServer::playingRates() const {
    QProcess list;
    list.start(QStringLiteral("pactl"), {QStringLiteral("--server"), address(),
                                         QStringLiteral("list"), QStringLiteral("sink-inputs")});
    // A pactl that does not finish within 3 s gives an empty list, the same as no stream playing.
    if (!list.waitForFinished(3000)) {
        return {};
    }
    QStringList rates;
    // The line of each stream's sample format, e.g. "Sample S...: s16le 2ch 44100Hz".
    static const QRegularExpression sampleFormat(
        QStringLiteral("Sample S[a-z]+: \\S+ \\d+ch (\\d+)Hz"));
    // Each match adds its captured rate, so "s16le 2ch 44100Hz" adds "44100".
    auto it = sampleFormat.globalMatch(QString::fromUtf8(list.readAllStandardOutput()));
    while (it.hasNext()) {
        rates << it.next().captured(1);
    }
    return rates;
}

} // namespace uitest
