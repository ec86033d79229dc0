// Undoing an update that did not end well: every kept file back in place, the new files
// removed, the reason in the update log and the kept folder removed. A release that failed its
// self-test (KeptFiles::markRefused) is recorded as refused in the local update state, so the
// engine does not offer it again; any other failure leaves it to be offered again.
#pragma once

#include "selfupdate/apply/KeptFiles.h"
#include "updater/UpdaterLog.h"

namespace updater {

// True when every file is back; otherwise the kept folder stays for a later run.
bool RollBack(selfupdate::apply::KeptFiles& kept, const QString& reason, const UpdaterLog& log);

enum class Leftover {
    None,       // no journal: no interrupted update
    Cleared,    // an accepted update's kept files removed
    RolledBack, // an update killed before its release had proved itself, undone
    Failed,     // a rollback that could not put every file back (the folder stays)
};

// What a killed run left in the (locked) kept folder is finished: an accepted update's kept
// files are removed, anything else is rolled back.
Leftover FinishInterruptedUpdate(selfupdate::apply::KeptFiles& kept, const UpdaterLog& log);

} // namespace updater
