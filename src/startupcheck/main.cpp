// tessalune-update-check: the start-up update check of the windowed program, which starts it and
// reads its answer (app/StartupCheckProcess.h). It makes the program's own check (its update
// configuration, NewVersionAvailable(false)) and writes the answer to the pipe its parent handed
// it; it takes no arguments and prints nothing. Started by a person, with no pipe where the
// answer goes, it says what it is for and ends.
#include "selfupdate/engine/ProgramStartupCheck.h"
#include "selfupdate/engine/ProgramUpdateConfig.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/engine/UpdateSequence.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool AnswerGoesToAPipe() {
    struct stat target {};
    return ::fstat(selfupdate::startupcheck::kAnswerDescriptor, &target) == 0 &&
           S_ISFIFO(target.st_mode);
}

void WriteAnswer(bool newVersion) {
    const char answer = newVersion ? selfupdate::startupcheck::kNewVersion
                                   : selfupdate::startupcheck::kNoNewVersion;
    while (::write(selfupdate::startupcheck::kAnswerDescriptor, &answer, 1) < 0 && errno == EINTR) {
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 1 || !AnswerGoesToAPipe()) {
        std::fputs("tessalune-update-check: a verificação de actualizações que o Tessalune faz ao "
                   "arrancar; não se corre à mão.\n",
                   stderr);
        return 2;
    }
    bool newVersion = false;
    QCoreApplication application(argc, argv);
    selfupdate::TUpdateEngine engine;
    selfupdate::ApplyProgramUpdateConfig(engine);
    try {
        newVersion = selfupdate::UpdateSequence(engine).Check(false).succeeded();
    } catch (const std::exception&) {
        newVersion = false; // a configuration fault: no update at start-up
    }
    WriteAnswer(newVersion);
    // The answer is all this run is for: none of the engine's shutdown belongs to it.
    ::_exit(0);
}
