// A private PulseAudio server with one null sink, started and stopped by a test, so sounds
// really play into an audio device on a machine without one.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace uitest {

class NullSinkServer {
public:
    NullSinkServer();
    ~NullSinkServer();

    // Whether the server is up and accepts clients.
    bool running() const { return running_; }
    // The value for PULSE_SERVER.
    QString address() const;
    // The sample rates of the streams now playing into the sink ("44100", ...).
    QStringList playingRates() const;

private:
    QTemporaryDir folder_;
    QProcess server_;
    bool running_ = false;
};

} // namespace uitest
