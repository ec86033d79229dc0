// Runs one blocking transport call on a worker thread while the engine's thread waits in a
// local event loop, so windows stay responsive and nothing of the engine runs inside libcurl.
// Progress crosses as a byte count: the waiting thread is woken by a queued call (at most every
// few milliseconds, and looks by itself as often, so a fast transfer is not slowed down by
// thread switches) and raises one notification for every block the count has passed (block,
// 2*block, ... and the final count), in order, whatever the worker's chunk sizes or speed. A
// notification answering "stop" stops the notifications and asks the worker to stop through the
// token.
#pragma once

#include "selfupdate/transport/Transport.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class QEventLoop;

namespace selfupdate {

class TransferThread {
public:
    // Answers true to stop.
    using BlockHandler = std::function<bool(std::int64_t position)>;

    explicit TransferThread(StopToken& stop) : stop_(stop) {}
    TransferThread(const TransferThread&) = delete;
    TransferThread& operator=(const TransferThread&) = delete;

    // Worker side: the bytes received so far.
    void advance(std::int64_t count);

    // Runs work on a worker thread and waits for it; notifications go to onBlock every block
    // bytes. True when a notification asked to stop. An exception of work is thrown again here.
    bool run(const std::function<void()>& work, std::int64_t block = 0, BlockHandler onBlock = {});

private:
    void wake();
    void deliver();

    StopToken& stop_;
    std::atomic<std::int64_t> count_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> wakePending_{false};
    std::chrono::steady_clock::time_point lastWake_; // worker side
    std::int64_t block_ = 0;
    std::int64_t delivered_ = 0;
    BlockHandler onBlock_;
    bool delivering_ = false;
    bool handlerStopped_ = false;
    bool finished_ = false;
    QObject* waker_ = nullptr;
    QEventLoop* loop_ = nullptr;
    std::mutex mutex_;
    std::condition_variable woken_;
};

} // namespace selfupdate
