// Tessalune: check digits of Portuguese identifiers and IBANs. The program reads no
// command line, except --self-test (SelfTest.h); its settings live beside the executable. An
// update killed before the new release had proved itself is undone first; while an update is
// placing files the program does not start.
#include "app/SelfTest.h"
#include "app/Startup.h"
#include "app/StartupCheckProcess.h"
#include "ui/EarlyStartupAnswer.h"
#include "updater/InterruptedAtStart.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (app::IsSelfTestCommand(argc, argv))
        return app::RunSelfTest(argc, argv, app::ExecutableFolder());
    if (updater::FinishInterruptedUpdateAtStart(argv) == updater::StartAfterUpdate::updateRunning) {
        QApplication application(argc, argv);
        return app::TellUpdateRunning();
    }
    // The start-up update check runs beside the start, its answer taken where the main
    // window's creation asks for it.
    ui::OfferEarlyStartupAnswer(app::StartCheckInChildProcess(app::ExecutableFolder()));
    QApplication application(argc, argv);
    return app::RunProgram(app::ExecutableFolder());
}
