// An update's folder made by a process of its own, for tests of what removes the folders of
// killed updates. Needs selfupdate_apply.
#pragma once

#include "selfupdate/apply/UpdateFolder.h"

#include <QFile>
#include <QString>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace testing_support {

// Made below `parent` for the program in `programFolder` by a child process that ends at once
// (killed, as far as the folder can tell) or, with `live`, stays until the returned pid is
// killed. An empty name when it could not be made.
inline std::pair<QString, pid_t>
UpdateFolderOfAnotherProcess(const QString& parent, const QString& programFolder, bool live) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        const QByteArray folder =
            QFile::encodeName(selfupdate::apply::CreateUpdateFolder(parent, programFolder));
        (void)!::write(pipeEnds[1], folder.constData(), static_cast<size_t>(folder.size()));
        ::close(pipeEnds[1]);
        while (live)
            ::pause();
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        return {};
    }
    char buffer[4096];
    const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    ::close(pipeEnds[0]);
    if (!live)
        ::waitpid(child, nullptr, 0);
    return {QFile::decodeName(QByteArray(buffer, got > 0 ? int(got) : 0)), child};
}

} // namespace testing_support
