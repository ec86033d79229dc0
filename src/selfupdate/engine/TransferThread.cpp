#include "selfupdate/engine/TransferThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <thread>

namespace selfupdate {

namespace {

// How often the worker wakes the waiting thread at most, and how often that thread looks for
// progress by itself (which covers a transfer that stalls right after a skipped wake-up).
constexpr auto kWakeInterval = std::chrono::milliseconds(4);
constexpr int kLookIntervalMs = 8;

} // namespace

void TransferThread::advance(std::int64_t count) {
    count_.store(count);
    const auto now = std::chrono::steady_clock::now();
    if (now - lastWake_ < kWakeInterval)
        return;
    lastWake_ = now;
    wake();
}

void TransferThread::wake() {
    if (wakePending_.exchange(true))
        return; // a wake-up is on its way; it will see the newest count
    if (waker_) {
        QMetaObject::invokeMethod(
            waker_, [this] { deliver(); }, Qt::QueuedConnection);
    } else {
        const std::lock_guard<std::mutex> lock(mutex_);
        woken_.notify_one();
    }
}

// On the waiting thread. Handlers may open windows with event loops of their own, in which a
// further wake-up arrives: that one only clears the flag, and the outer call goes on.
void TransferThread::deliver() {
    wakePending_.store(false);
    if (delivering_)
        return;
    delivering_ = true;
    for (;;) {
        const bool done = done_.load();
        const std::int64_t count = count_.load();
        while (!handlerStopped_ && onBlock_ && block_ > 0 && delivered_ < count) {
            const std::int64_t next = (delivered_ / block_ + 1) * block_ <= count
                                          ? (delivered_ / block_ + 1) * block_
                                      : done ? count
                                             : -1;
            if (next < 0)
                break; // a partial block waits for more data or the end
            delivered_ = next;
            if (onBlock_(next)) {
                handlerStopped_ = true;
                stop_.requestStop();
            }
        }
        if (done) {
            finished_ = true;
            if (loop_)
                loop_->quit();
            break;
        }
        if (count_.load() == count)
            break;
    }
    delivering_ = false;
}

bool TransferThread::run(const std::function<void()>& work, std::int64_t block,
                         BlockHandler onBlock) {
    block_ = block;
    onBlock_ = std::move(onBlock);
    delivered_ = 0;
    count_.store(0);
    done_.store(false);
    wakePending_.store(false);
    finished_ = false;
    handlerStopped_ = false;

    // Queued wake-ups need an event loop on this thread; without an application object the
    // waiting thread sleeps on a condition instead.
    const bool useEventLoop = QCoreApplication::instance() != nullptr;
    QObject waker;
    QEventLoop loop;
    QTimer look;
    waker_ = useEventLoop ? &waker : nullptr;
    loop_ = useEventLoop ? &loop : nullptr;
    lastWake_ = {};
    if (useEventLoop) {
        QObject::connect(&look, &QTimer::timeout, &waker, [this] { deliver(); });
        look.start(kLookIntervalMs);
    }

    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done_.store(true);
        wake();
    });
    if (useEventLoop) {
        while (!finished_)
            loop.exec();
    } else {
        while (!finished_) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                woken_.wait_for(lock, std::chrono::milliseconds(kLookIntervalMs),
                                [this] { return wakePending_.load(); });
            }
            deliver();
        }
    }
    worker.join();
    waker_ = nullptr;
    loop_ = nullptr;
    onBlock_ = nullptr;
    if (failure)
        std::rethrow_exception(failure);
    return handlerStopped_;
}

} // namespace selfupdate
