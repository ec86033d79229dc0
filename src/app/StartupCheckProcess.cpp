#include "app/StartupCheckProcess.h"

#include "selfupdate/engine/ProgramUpdateConfig.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/engine/UpdateSequence.h"
#include "ui/EarlyStartupAnswer.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace app {

namespace {

constexpr int kBackgroundNiceness = 19;

// A fork copies only the calling thread: with another one running, a lock it held would stay
// held in the child.
bool SingleThreaded() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return false;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(tasks);
    return count == 1;
}

[[noreturn]] void CheckAndExit(int descriptor, pid_t parent, int& argc, char* argv[]) {
    // A program killed meanwhile takes its check with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(0);
    // The window being built beside it, and the display server it talks to, go first: the
    // check is mostly loading the network libraries, which would otherwise share the window's
    // core and delay each of its round trips to the display. Still a share of the processor
    // on a busy machine (never starved, as an idle-only class would be), and the answer is
    // still bounded by the engine's own deadline.
    ::setpriority(PRIO_PROCESS, 0, kBackgroundNiceness);
    bool newVersion = false;
    QCoreApplication application(argc, argv);
    selfupdate::TUpdateEngine engine;
    selfupdate::ApplyProgramUpdateConfig(engine);
    try {
        newVersion = selfupdate::UpdateSequence(engine).Check(false).succeeded();
    } catch (const std::exception&) {
        newVersion = false; // a configuration fault: no update at start-up
    }
    const char answer = newVersion ? '1' : '0';
    while (::write(descriptor, &answer, 1) < 0 && errno == EINTR) {
    }
    // Nothing of the program's own shutdown belongs to this copy of it.
    ::_exit(0);
}

} // namespace

std::unique_ptr<ui::EarlyStartupAnswer> StartCheckInChildProcess(int& argc, char* argv[]) {
    if (!SingleThreaded())
        return nullptr;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return nullptr;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        CheckAndExit(ends[1], parent, argc, argv);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return nullptr;
    }
    return std::make_unique<ui::EarlyStartupAnswer>(ends[0], child);
}

} // namespace app
