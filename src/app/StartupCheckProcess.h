// The start-up update check, made by a child process started as the program starts: the
// window's process then loads none of the network stack for it, and the check runs beside the
// window's construction instead of before it. The window's creation still asks for the answer
// at its place in the start-up order and handles it as always (ui/EarlyStartupAnswer.h).
//
// The child is the small program beside the executable that makes only the check
// (selfupdate/engine/ProgramStartupCheck.h). It is started, not forked from the program as it
// stands: a copy of the whole process would cost the window the copying and, afterwards, a
// fault for every page it writes that the copy still shares; and loading the check's own few
// libraries, rather than the window's, leaves more of the machine to the window.
#pragma once

#include <filesystem>
#include <memory>

namespace ui {
class EarlyStartupAnswer;
}

namespace app {

// Starts the check at the lowest priority, its answer coming back through a pipe. Call it
// before the application object exists. Null when it cannot be started (`folder`, the
// executable's, is not an absolute path, the check's program is not in it, or the system
// refuses): the window then checks in its own process, as it would without it.
std::unique_ptr<ui::EarlyStartupAnswer>
StartCheckInChildProcess(const std::filesystem::path& folder);

} // namespace app
