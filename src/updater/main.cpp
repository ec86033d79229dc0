// upd: the companion updater. No window; started by the program's update engine just before
// the program ends, with the command line described in UpdaterCommand.h.
#include "updater/Updater.h"

#include <QString>
#include <QStringList>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return updater::RunUpdater(arguments);
}
