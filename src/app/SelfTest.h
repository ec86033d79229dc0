// tessalune --self-test: the program starts as far as a person would see it, without showing
// anything (offscreen platform), and proves that it works: every compiled-in resource loads,
// the settings read, the main window and its dialogs build and open, and one calculation per
// page runs through the real fields and buttons. It writes no file and reaches no server. The
// companion updater runs it on a freshly placed release and puts the old files back when it
// fails, so a release that cannot start never stays installed.
#pragma once

#include <filesystem>

namespace app {

// True when the command line is exactly "--self-test".
bool IsSelfTestCommand(int argc, char** argv);

// Runs the self-test for the program whose settings live in `folder` (its own QApplication):
// 0 when every step passed ("autoteste: ok" on standard output), 1 with the failing step and
// why on standard error.
int RunSelfTest(int argc, char** argv, const std::filesystem::path& folder);

} // namespace app
