// Tessalune: check digits of Portuguese identifiers and IBANs. The program reads no
// command line, except --self-test (SelfTest.h); its settings live beside the executable.
#include "app/SelfTest.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (app::IsSelfTestCommand(argc, argv))
        return app::RunSelfTest(argc, argv, app::ExecutableFolder());
    QApplication application(argc, argv);
    return app::RunProgram(app::ExecutableFolder());
}
