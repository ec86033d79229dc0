// At a program's start: an update whose updater was killed before the new release had proved
// itself (the kept folder beside the program, no updater holding it) is undone before the
// program goes on, so it never runs on a half-accepted release. An updater still at work
// (placing files, or testing them) is waited for, for a bounded time: the program never runs
// on an installation that is half old and half new. What killed updates left in their private
// folders is removed apart, when the start has time for it.
#pragma once

#include <QString>

#include <chrono>

namespace updater {

enum class StartAfterUpdate {
    goOn,          // nothing of an update in the way (any leftover finished)
    updateRunning, // an updater kept its lock for the whole wait: the program must not start
};

// How long a start waits for an updater at work; TESSALUNE_TEST_UPDATE_WAIT_MS shortens it.
std::chrono::milliseconds UpdateWaitLimit();

// Finishes what a killed updater left beside the running executable. When the executable
// itself was put back, the old program is started in its place (same arguments) and this
// call does not return. Nothing but the existence of the kept folder is looked at when there
// is none, and one lock attempt when nobody holds it.
StartAfterUpdate FinishInterruptedUpdateAtStart(char** argv);

// Removes the private folders that killed updates of this user left in the temporary folder and
// beside the program (never a live one, never another user's). Listing a busy temporary folder
// costs a start more than all the rest of this file: the program calls it once its window is
// shown, beside the event loop.
void RemoveWhatKilledUpdatesLeft(const QString& programFolder);

} // namespace updater
