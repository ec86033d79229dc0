/*
 * Blocks until a process that is not our child has ended, through a pidfd when the kernel offers
 * one, otherwise by polling every 50 ms.
 */
#include "updater/WaitForProcess.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace updater {
namespace {

// A zombie still answers kill(pid, 0); its state letter in /proc tells it has ended.
bool HasEnded(pid_t pid) {
    // EPERM, another user's process, does not count as gone and falls through to /proc.
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may itself hold ')', so the last one is taken; the state
    // letter follows it after a space.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() &&
           (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

} // namespace

void WaitForProcessEnd(qint64 processId) {
    const auto pid = static_cast<pid_t>(processId);
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        pollfd watch{static_cast<int>(fd), POLLIN, 0};
        while (::poll(&watch, 1, -1) < 0 && errno == EINTR) {
        }
        ::close(static_cast<int>(fd));
        return;
    }
    // ESRCH means there is no such process and nothing to wait for; any other error falls back to
    // polling.
    if (errno == ESRCH)
        return;
#endif
    // Kernels without process descriptors: poll.
    while (!HasEnded(pid))
        QThread::msleep(50);
}

} // namespace updater
