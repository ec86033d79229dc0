// The start-up update check, started in a child process as the program starts: the window's
// process then loads none of the network stack for it (the child does, and ends), and the
// check runs beside the window's construction instead of before it. The window's creation
// still asks for the answer at its place in the start-up order and handles it as always
// (ui/EarlyStartupAnswer.h).
#pragma once

#include <memory>

namespace ui {
class EarlyStartupAnswer;
}

namespace app {

// Forks the check (the program's own update configuration, NewVersionAvailable(false)). Call
// it before the application object exists, while the program runs a single thread; null when
// it cannot fork then, and the window checks in its own process as it would without it.
std::unique_ptr<ui::EarlyStartupAnswer> StartCheckInChildProcess(int& argc, char* argv[]);

} // namespace app
