// A start-up update check already under way when the main window is created: the program
// starts it in a child process as it starts (app/StartupCheckProcess.h), so the window's own
// process never loads the network stack for it, and the answer is usually there by the time
// the window's creation asks. The child writes one byte, '1' for a new version, and ends.
#pragma once

#include <QObject>

#include <memory>
#include <sys/types.h>

class QSocketNotifier;

namespace ui {

class EarlyStartupAnswer : public QObject {
    Q_OBJECT

public:
    // Takes the read end of the child's pipe and the child itself.
    EarlyStartupAnswer(int descriptor, pid_t child);
    // Ends a child still running (the program is closing before its answer came), reaps it
    // and closes the pipe.
    ~EarlyStartupAnswer() override;
    EarlyStartupAnswer(const EarlyStartupAnswer&) = delete;
    EarlyStartupAnswer& operator=(const EarlyStartupAnswer&) = delete;

    // Starts listening on the calling thread's event loop. A pipe closed without its byte
    // (the child failed) answers no new version, as a failed check in the window's own
    // process does.
    void Watch();

signals:
    void Answered(bool newVersion);

private:
    void Read();
    void ReapWhenEnded();
    void EndChild(bool kill);

    int descriptor_;
    pid_t child_;
    QSocketNotifier* notifier_ = nullptr;
};

// The hand-over between the program's start, which starts the check, and the window's
// start-up check, which takes its answer (at most once).
void OfferEarlyStartupAnswer(std::unique_ptr<EarlyStartupAnswer> answer);
std::unique_ptr<EarlyStartupAnswer> TakeEarlyStartupAnswer();

} // namespace ui
