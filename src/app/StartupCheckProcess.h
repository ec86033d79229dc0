// The start-up update check, made by a child process started as the program starts: the
// window's process then loads none of the network stack for it (the child does, and ends), and
// the check runs beside the window's construction instead of before it. The window's creation
// still asks for the answer at its place in the start-up order and handles it as always
// (ui/EarlyStartupAnswer.h).
//
// The child is the program's own executable run again with kStartupCheckArgument. It is
// started, not forked from the program as it stands: a copy of the whole process would cost
// the window the copying and, afterwards, a fault for every page it writes that the copy still
// shares.
#pragma once

#include <memory>

namespace ui {
class EarlyStartupAnswer;
}

namespace app {

inline constexpr char kStartupCheckArgument[] = "--startup-check";

// Starts the check (the program's own update configuration, NewVersionAvailable(false)) at the
// lowest priority, its answer coming back through a pipe. Call it before the application
// object exists. Null when it cannot be started: the window then checks in its own process,
// as it would without it.
std::unique_ptr<ui::EarlyStartupAnswer> StartCheckInChildProcess();

// True when the command line is exactly the child's: the program itself started it.
bool IsStartupCheckCommand(int argc, char** argv);

// The child's run: makes the check and writes its answer, '1' for a new version and '0'
// otherwise, to the descriptor its parent handed it. Writes nothing when that descriptor is
// not a pipe (a person typed the argument). Ends the process.
[[noreturn]] void RunStartupCheck(int& argc, char** argv);

} // namespace app
