#include "app/StartupCheckProcess.h"

#include "selfupdate/engine/ProgramUpdateConfig.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/engine/UpdateSequence.h"
#include "ui/EarlyStartupAnswer.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace app {

namespace {

constexpr int kBackgroundNiceness = 19;
// Where the child finds the pipe's writing end: the first descriptor after the standard three.
constexpr int kAnswerDescriptor = 3;
constexpr const char* kOwnExecutable = "/proc/self/exe";

// Runs in the child between vfork and exec, on the parent's memory: system calls only.
[[noreturn]] void BecomeTheCheck(int answerEnd, pid_t parent, char* const arguments[]) {
    // A program killed meanwhile takes its check with it (the setting survives the exec).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(0);
    // The window being built beside it, and the display server it talks to, go first: the
    // check is mostly loading libraries, which would otherwise share the window's core and
    // delay each of its round trips to the display. Lowered before the exec, so that the
    // loading is too. Still a share of the processor on a busy machine (never starved, as an
    // idle-only class would be), and the answer is still bounded by the engine's own deadline.
    ::setpriority(PRIO_PROCESS, 0, kBackgroundNiceness);
    // The pipe is made close-on-exec; its copy at the agreed number is not.
    const bool handedOver = answerEnd == kAnswerDescriptor
                                ? ::fcntl(answerEnd, F_SETFD, 0) == 0
                                : ::dup2(answerEnd, kAnswerDescriptor) == kAnswerDescriptor;
    if (handedOver)
        ::execve(kOwnExecutable, arguments, environ);
    ::_exit(127);
}

void WriteAnswer(bool newVersion) {
    struct stat target {};
    if (::fstat(kAnswerDescriptor, &target) != 0 || !S_ISFIFO(target.st_mode))
        return;
    const char answer = newVersion ? '1' : '0';
    while (::write(kAnswerDescriptor, &answer, 1) < 0 && errno == EINTR) {
    }
}

} // namespace

std::unique_ptr<ui::EarlyStartupAnswer> StartCheckInChildProcess() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return nullptr;
    // Everything the child needs is prepared here: between vfork and exec it may not allocate.
    char name[] = "tessalune";
    char argument[sizeof(kStartupCheckArgument)];
    std::memcpy(argument, kStartupCheckArgument, sizeof(argument));
    char* const arguments[] = {name, argument, nullptr};
    const pid_t parent = ::getpid();
    const pid_t child = ::vfork();
    if (child == 0)
        BecomeTheCheck(ends[1], parent, arguments);
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return nullptr;
    }
    return std::make_unique<ui::EarlyStartupAnswer>(ends[0], child);
}

bool IsStartupCheckCommand(int argc, char** argv) {
    return argc == 2 && std::strcmp(argv[1], kStartupCheckArgument) == 0;
}

void RunStartupCheck(int& argc, char** argv) {
    bool newVersion = false;
    QCoreApplication application(argc, argv);
    selfupdate::TUpdateEngine engine;
    selfupdate::ApplyProgramUpdateConfig(engine);
    try {
        newVersion = selfupdate::UpdateSequence(engine).Check(false).succeeded();
    } catch (const std::exception&) {
        newVersion = false; // a configuration fault: no update at start-up
    }
    WriteAnswer(newVersion);
    // The answer is all this run is for: none of the program's shutdown belongs to it.
    ::_exit(0);
}

} // namespace app
