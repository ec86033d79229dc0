/*
 * Watches the read end of the start-up check child's pipe and turns its one byte into the Answered
 * signal. Watch registers a read notifier; Read takes the byte, disables the notifier, starts
 * reaping the child and emits. ReapWhenEnded polls with a non-blocking wait every 20 ms until the
 * child is gone, and the destructor kills and waits for any child still running. One owned
 * instance is parked in a function-local static between OfferEarlyStartupAnswer and
 * TakeEarlyStartupAnswer.
 */
#include "ui/EarlyStartupAnswer.h"

#include "selfupdate/engine/ProgramStartupCheck.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace ui {

namespace {

constexpr int kReapRetryMs = 20;

std::unique_ptr<EarlyStartupAnswer>& Offered() {
    static std::unique_ptr<EarlyStartupAnswer> offered;
    return offered;
}

} // namespace

EarlyStartupAnswer::EarlyStartupAnswer(int descriptor, pid_t child)
    : descriptor_(descriptor), child_(child) {}

EarlyStartupAnswer::~EarlyStartupAnswer() {
    delete notifier_;
    EndChild(true);
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void EarlyStartupAnswer::Watch() {
    if (notifier_ || descriptor_ < 0)
        return;
    notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EarlyStartupAnswer::Read);
}

void EarlyStartupAnswer::Read() {
    char byte = 0;
    ssize_t got = 0;
    do {
        got = ::read(descriptor_, &byte, 1);
    } while (got < 0 && errno == EINTR);
    // EAGAIN means nothing was there yet; the notifier stays enabled for its next wake-up.
    if (got < 0 && errno == EAGAIN)
        return;
    // Disabled after the first result, so a pipe at end of file, which stays readable, does not
    // call Read again.
    notifier_->setEnabled(false);
    ReapWhenEnded();
    // A closed pipe (got 0) or a read error reads as no new version.
    emit Answered(got == 1 && byte == selfupdate::startupcheck::kNewVersion);
}

// The child ends right after its byte, though not always before the byte is read: it is
// reaped as soon as it has ended, so it does not linger for the run as a zombie.
void EarlyStartupAnswer::ReapWhenEnded() {
    EndChild(false);
    if (child_ > 0)
        QTimer::singleShot(kReapRetryMs, this, &EarlyStartupAnswer::ReapWhenEnded);
}

void EarlyStartupAnswer::EndChild(bool kill) {
    if (child_ <= 0)
        return;
    if (kill)
        ::kill(child_, SIGKILL);
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(child_, nullptr, kill ? 0 : WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    // With WNOHANG, 0 means still running; a reaped pid or an error both end the waiting.
    if (reaped != 0)
        child_ = -1;
}

void OfferEarlyStartupAnswer(std::unique_ptr<EarlyStartupAnswer> answer) {
    Offered() = std::move(answer);
}

std::unique_ptr<EarlyStartupAnswer> TakeEarlyStartupAnswer() {
    return std::move(Offered());
}

} // namespace ui
