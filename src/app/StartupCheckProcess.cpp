#include "app/StartupCheckProcess.h"

#include "selfupdate/engine/ProgramStartupCheck.h"
#include "ui/EarlyStartupAnswer.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

extern char** environ;

namespace app {

namespace {

constexpr int kBackgroundNiceness = 19;

// Runs in the child between vfork and exec, on the parent's memory: system calls only.
[[noreturn]] void BecomeTheCheck(const char* program, int answerEnd, pid_t parent,
                                 char* const arguments[]) {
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
    constexpr int agreed = selfupdate::startupcheck::kAnswerDescriptor;
    const bool handedOver = answerEnd == agreed ? ::fcntl(answerEnd, F_SETFD, 0) == 0
                                                : ::dup2(answerEnd, agreed) == agreed;
    if (handedOver)
        ::execve(program, arguments, environ);
    ::_exit(127);
}

} // namespace

std::unique_ptr<ui::EarlyStartupAnswer>
StartCheckInChildProcess(const std::filesystem::path& folder) {
    // Only from the executable's own folder, never one found relative to wherever the program
    // was started from.
    if (!folder.is_absolute())
        return nullptr;
    // Everything the child needs is prepared here: between vfork and exec it may not allocate.
    const std::string program = (folder / selfupdate::startupcheck::kProgramFile).string();
    if (::access(program.c_str(), X_OK) != 0)
        return nullptr;
    char name[sizeof(selfupdate::startupcheck::kProgramFile)];
    std::copy(std::begin(selfupdate::startupcheck::kProgramFile),
              std::end(selfupdate::startupcheck::kProgramFile), name);
    char* const arguments[] = {name, nullptr};
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return nullptr;
    const pid_t parent = ::getpid();
    const pid_t child = ::vfork();
    if (child == 0)
        BecomeTheCheck(program.c_str(), ends[1], parent, arguments);
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return nullptr;
    }
    return std::make_unique<ui::EarlyStartupAnswer>(ends[0], child);
}

} // namespace app
