// Tessalune: check digits of Portuguese identifiers and IBANs. The program reads no
// command line, except --self-test (SelfTest.h); its settings live beside the executable. An
// update killed before the new release had proved itself is undone first.
#include "app/SelfTest.h"
#include "app/Startup.h"
#include "updater/InterruptedAtStart.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (app::IsSelfTestCommand(argc, argv))
        return app::RunSelfTest(argc, argv, app::ExecutableFolder());
    updater::FinishInterruptedUpdateAtStart(argv);
    QApplication application(argc, argv);
    return app::RunProgram(app::ExecutableFolder());
}
