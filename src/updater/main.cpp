// upd: the companion updater. No window; started by the program's update engine just before
// the program ends, with the command line described in UpdaterCommand.h.
#include "updater/Updater.h"

#include <QString>
#include <QStringList>

#include <csignal>

int main(int argc, char** argv) {
    // The program that started upd has ended; a write to the output it left behind must not
    // end upd in the middle of its work.
    std::signal(SIGPIPE, SIG_IGN);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return updater::RunUpdater(arguments);
}
