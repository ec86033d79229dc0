// Tessalune: check digits of Portuguese identifiers and IBANs. The program reads no
// command line; its settings live beside the executable.
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    return app::RunProgram(app::ExecutableFolder());
}
