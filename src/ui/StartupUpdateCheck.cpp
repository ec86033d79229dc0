#include "ui/StartupUpdateCheck.h"

#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/engine/UpdateSequence.h"
#include "ui/EarlyStartupAnswer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace ui {

StartupUpdateCheck::StartupUpdateCheck(Configure configure, QObject* parent)
    : QObject(parent), configure_(std::move(configure)) {}

StartupUpdateCheck::~StartupUpdateCheck() {
    if (!thread_)
        return;
    // A stop request only reaches a running transfer, so repeat it until the check is over;
    // the engine's own deadline bounds the wait in any case.
    while (!thread_->wait(QDeadlineTimer(50)))
        RequestStop();
    delete thread_;
}

void StartupUpdateCheck::RequestStop() {
    const std::lock_guard lock(engineMutex_);
    if (engine_)
        QMetaObject::invokeMethod(engine_, &selfupdate::TUpdateEngine::Cancel,
                                  Qt::QueuedConnection);
}

void StartupUpdateCheck::Start() {
    // A check the program started in a child process as it started answers instead.
    if (std::unique_ptr<EarlyStartupAnswer> early = TakeEarlyStartupAnswer()) {
        EarlyStartupAnswer* watched = early.release();
        watched->setParent(this);
        connect(watched, &EarlyStartupAnswer::Answered, this, [this](bool newVersion) {
            answer_ = newVersion;
            emit Answered(newVersion);
        });
        watched->Watch();
        return;
    }
    thread_ = QThread::create([this] {
        bool newVersion = false;
        QString version;
        QString key;
        {
            selfupdate::TUpdateEngine engine;
            configure_(engine);
            {
                const std::lock_guard lock(engineMutex_);
                engine_ = &engine;
            }
            try {
                const selfupdate::UpdateOutcome checked =
                    selfupdate::UpdateSequence(engine).Check(false);
                newVersion = checked.succeeded();
                version = checked.release.newInfo;
                key = checked.release.releaseKey();
            } catch (const std::exception&) {
                newVersion = false; // a configuration fault: no update at start-up
            }
            const std::lock_guard lock(engineMutex_);
            engine_ = nullptr;
        }
        QMetaObject::invokeMethod(
            this,
            [this, newVersion, version, key] {
                answer_ = newVersion;
                newVersion_ = version;
                releaseKey_ = key;
                emit Answered(newVersion);
            },
            Qt::QueuedConnection);
    });
    thread_->setObjectName(QStringLiteral("StartupUpdateCheck"));
    thread_->start();
}

std::optional<bool> StartupUpdateCheck::WaitForAnswer(int waitMs) {
    if (!answer_) {
        QEventLoop loop;
        // A precise timer: a coarse one may end the wait up to a twentieth early.
        QTimer::singleShot(waitMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        const auto connection =
            connect(this, &StartupUpdateCheck::Answered, &loop, &QEventLoop::quit);
        loop.exec();
        disconnect(connection);
    }
    return answer_;
}

} // namespace ui
