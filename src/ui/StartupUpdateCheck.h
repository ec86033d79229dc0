// The start-up update check, made off the GUI thread so that a silent or trickling server
// never holds the window back: the creation waits for the answer only a short while, and an
// answer that comes later is delivered as a signal. The check uses an engine of its own on its
// own thread, configured like the program's, with nobody to show boxes to (a failed start-up
// check shows nothing).
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace selfupdate {
class TUpdateEngine;
}

namespace ui {

class StartupUpdateCheck : public QObject {
    Q_OBJECT

public:
    using Configure = std::function<void(selfupdate::TUpdateEngine&)>;

    explicit StartupUpdateCheck(Configure configure, QObject* parent = nullptr);
    // Stops a check still running (its transfer ends at its next look at the stop token) and
    // waits for its thread.
    ~StartupUpdateCheck() override;

    // Starts NewVersionAvailable(false) on the check's thread.
    void Start();
    // Processes events until the answer is there or waitMs have passed; the answer, if any.
    std::optional<bool> WaitForAnswer(int waitMs);
    std::optional<bool> Answer() const { return answer_; }
    // The version the server offers, once the answer is yes (empty when the update is not
    // based on a version).
    QString NewVersion() const { return newVersion_; }
    // What names the offered release for "Ignorar esta versão": its version, or the date of
    // a release announced by date only.
    QString ReleaseKey() const { return releaseKey_; }

signals:
    // The engine's answer, on the GUI thread.
    void Answered(bool newVersion);

private:
    void RequestStop();

    Configure configure_;
    QThread* thread_ = nullptr;
    std::optional<bool> answer_;
    QString newVersion_;
    QString releaseKey_;
    // The check's engine while it runs, for stop requests from this thread.
    std::mutex engineMutex_;
    selfupdate::TUpdateEngine* engine_ = nullptr;
};

} // namespace ui
