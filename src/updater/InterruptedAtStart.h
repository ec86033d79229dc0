// At a program's start: an update whose updater was killed before the new release had proved
// itself (the kept folder beside the program, no updater holding it) is undone before the
// program goes on, so it never runs on a half-accepted release.
#pragma once

namespace updater {

// Finishes what the killed updater left beside the running executable. When the executable
// itself was put back, the old program is started in its place (same arguments) and this
// call does not return; otherwise the program goes on as it is.
void FinishInterruptedUpdateAtStart(char** argv);

} // namespace updater
