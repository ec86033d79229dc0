/*
 * Drives an update as a series of steps over TUpdateEngine: each step wraps one engine operation,
 * turns its return code into a StepOutcome and passes it through Finish, which emits StepFinished.
 * The engine's m_failure field is shared state: Connect clears it, the engine notes the run's
 * failure there, and FailureOr prefers it to a step's generic fallback. Check chains connect, an
 * optional login, the control file and the version comparison, plus the file listing for an
 * unconditional release, and then disconnects; Run adds DoUpdate only after a successful Check.
 * The check is bounded by a deadline placed in the engine's m_deadline through a ScopedValue.
 */
#include "selfupdate/engine/UpdateSequence.h"

#include "selfupdate/engine/ScopedValue.h"
#include "selfupdate/engine/TransportFactory.h"
#include "selfupdate/engine/UpdateEngine.h"

#include <QCoreApplication>
#include <QDir>

namespace selfupdate {

UpdateSequence::UpdateSequence(TUpdateEngine& engine, QObject* parent)
    : QObject(parent), engine_(engine) {}

// Every step ends here, so a watcher of StepFinished sees each outcome, in the order the steps
// ran, before the step's caller gets it back.
StepOutcome UpdateSequence::Finish(UpdateStep step, UpdateResult result, int value) {
    const StepOutcome outcome{step, result, value};
    emit StepFinished(outcome);
    return outcome;
}

// A specific noted failure beats the step's generic answer. For example, a download that returned
// nonzero after the engine noted DiskFull gives DiskFull, not DownloadError.
UpdateResult UpdateSequence::FailureOr(UpdateResult fallback) const {
    return engine_.m_failure != UpdateResult::Success ? engine_.m_failure : fallback;
}

// Every run begins here: the failures noted from now on are this run's.
StepOutcome UpdateSequence::Connect() {
    // This must come before StartConnection, or a failure left from an earlier run would be picked
    // up by FailureOr in this one.
    engine_.m_failure = UpdateResult::Success;
    const int started = engine_.StartConnection();
    return Finish(UpdateStep::Connect, started == 0 ? UpdateResult::Success : UpdateResult::Failed,
                  started);
}

StepOutcome UpdateSequence::Login() {
    const int logged = engine_.FTPConnect();
    // Unlike the other steps, only -1 counts as a failed login. Any other value, including a
    // positive one, is Success.
    return Finish(UpdateStep::Login, logged == -1 ? UpdateResult::Failed : UpdateResult::Success,
                  logged);
}

StepOutcome UpdateSequence::ReadControlFile() {
    const int read = engine_.GetControlFile();
    // A nonzero answer takes the engine's noted failure when there is one, else NoControlFile.
    return Finish(UpdateStep::ControlFile,
                  read == 0 ? UpdateResult::Success : FailureOr(UpdateResult::NoControlFile), read);
}

UpdateSequence::VersionComparison UpdateSequence::CompareVersions() {
    VersionComparison compared;
    compared.release.kind = engine_.DoVersionCheck();
    compared.release.curDate = engine_.CurVersionDate();
    compared.release.newDate = engine_.NewVersionDate();
    compared.release.curInfo = engine_.CurVersionInfo();
    compared.release.newInfo = engine_.NewVersionInfo();
    compared.release.description = engine_.UpdateDescription();
    // Only ukNoNewVersion gives NoUpdate. Every other kind, unconditional or not, is Success here,
    // and Check decides whether the file list must be consulted.
    compared.outcome = Finish(UpdateStep::CompareVersions,
                              compared.release.kind == ukNoNewVersion ? UpdateResult::NoUpdate
                                                                      : UpdateResult::Success,
                              compared.release.kind);
    return compared;
}

StepOutcome UpdateSequence::Ask() {
    const int handled = engine_.HandleActions();
    UpdateResult result = UpdateResult::Success;
    // The instructions stop either through a cancel or through a "no". The engine's cancel flag
    // tells the two apart.
    if (handled != 0)
        result = engine_.Cancelled() ? UpdateResult::Cancelled : UpdateResult::Refused;
    return Finish(UpdateStep::Ask, result, handled);
}

StepOutcome UpdateSequence::ListFiles(Listing listing) {
    const int details = engine_.GetFileDetails();
    // A check asks only as far as it must: no files, or none listed, is no update.
    const bool process =
        listing == Listing::Always || (details > 0 && engine_.FileList().Count() > 0);
    // -1 marks that ProcessFileDetails was skipped, so needed is false. For example,
    // Listing::Always with no files still runs the handler, but the count of 0 still gives
    // NoUpdate. The step's value is the file count, not details.
    const int processed = process ? engine_.ProcessFileDetails() : -1;
    const bool needed = details > 0 && engine_.FileList().Count() > 0 && processed == 0;
    return Finish(UpdateStep::FileList, needed ? UpdateResult::Success : UpdateResult::NoUpdate,
                  engine_.FileList().Count());
}

StepOutcome UpdateSequence::Download() {
    const int fetched = engine_.GetFileUpdates();
    UpdateResult result = UpdateResult::Success;
    // Cancel is tested before fetched, so a cancelled transfer is Cancelled even when it returned
    // nonzero and a ShortBody was noted on its way out.
    if (engine_.Cancelled())
        result = UpdateResult::Cancelled;
    else if (fetched != 0)
        result = FailureOr(UpdateResult::DownloadError);
    return Finish(UpdateStep::Download, result, fetched);
}

StepOutcome UpdateSequence::AfterDownload() {
    const int done = engine_.UpdateActions();
    UpdateResult result = UpdateResult::Success;
    if (done != 0)
        result = engine_.Cancelled() ? UpdateResult::Cancelled : UpdateResult::Refused;
    return Finish(UpdateStep::AfterDownload, result, done);
}

StepOutcome UpdateSequence::Restart() {
    // DoRestart's answer is not looked at; this step always reports Success.
    engine_.DoRestart();
    return Finish(UpdateStep::Restart, UpdateResult::Success);
}

StepOutcome UpdateSequence::Disconnect() {
    const int stopped = engine_.StopConnection();
    // StopConnection's answer is only carried in value and never makes this step fail.
    return Finish(UpdateStep::Disconnect, UpdateResult::Success, stopped);
}

UpdateOutcome UpdateSequence::Check(bool initPath) {
    if (initPath)
        QDir::setCurrent(QCoreApplication::applicationDirPath());
    // Clearing the flag at the start of each check keeps a cancel from an earlier run from ending
    // this one.
    engine_.m_cancelled = false;
    // The whole check is bounded, so a server that trickles or stalls cannot hold the caller.
    const int bound = engine_.CheckTimeOut;
    // A CheckTimeOut of 0 or less means no bound, because time_point::max() is never reached. For
    // example, 15000 sets the deadline 15 seconds from now.
    const ScopedValue<std::chrono::steady_clock::time_point> deadline(
        engine_.m_deadline,
        bound > 0 ? std::chrono::steady_clock::now() + std::chrono::milliseconds(bound)
                  : std::chrono::steady_clock::time_point::max());
    UpdateOutcome outcome;
    if (!Connect().succeeded()) {
        // This returns before Disconnect and before the what's-new handler, with the noted failure
        // if any.
        outcome.result = FailureOr(UpdateResult::Failed);
        return outcome;
    }
    const TransportTraits traits = TraitsOf(engine_.UpdateType);
    if (traits.session) {
        if (engine_.Host.isEmpty())
            throw EngineError(QStringLiteral("No host specified"));
        // A failed login goes to engine_.Error() instead of ending the check here. Whether the
        // control file is still read then depends on HasConnection below.
        if (!Login().succeeded())
            engine_.Error();
    }

    outcome.result = UpdateResult::Failed;
    // A local transport reads the control file without a connection. Otherwise, with no
    // connection, the result stays Failed.
    if (engine_.HasConnection() || traits.local) {
        const StepOutcome control = ReadControlFile();
        outcome.result = control.result;
        if (control.succeeded()) {
            const VersionComparison compared = CompareVersions();
            outcome.release = compared.release;
            // Only an unconditional release is listed during the check, so its result depends on
            // whether any file is needed. For example, an unconditional release that lists no
            // files gives NoUpdate. Other kinds keep the comparison's result.
            outcome.result = compared.release.kind == ukUnconditional ? ListFiles().result
                                                                      : compared.outcome.result;
        }
    }
    if (outcome.succeeded() && engine_.OnDownloadedWhatsNew) {
        if (std::optional<QStringList> text = engine_.GetWhatsNew()) {
            // res starts at 1 and is not read after the handler, so the what's-new handler cannot
            // change the check's result.
            int res = 1;
            engine_.OnDownloadedWhatsNew(&engine_, *text, res);
        }
    }
    Disconnect();
    // A cancel overrides everything and NoUpdate is kept as it is. Any other failure gives way to
    // the failure the engine noted, when there is one.
    if (engine_.Cancelled())
        outcome.result = UpdateResult::Cancelled;
    else if (!outcome.succeeded() && outcome.result != UpdateResult::NoUpdate)
        outcome.result = FailureOr(outcome.result);
    return outcome;
}

UpdateOutcome UpdateSequence::Run(bool initPath) {
    UpdateOutcome outcome = Check(initPath);
    if (!outcome.succeeded())
        return outcome;
    const int done = engine_.DoUpdate(false);
    // This is read whatever DoUpdate answered, even when the update failed or was cancelled.
    outcome.componentsHandedOver = engine_.AppCompsIncluded();
    // A cancelled transfer may also have been reported short on its way out: the cancel is
    // what happened.
    if (engine_.Cancelled())
        outcome.result = UpdateResult::Cancelled;
    else if (done == 0)
        outcome.result = UpdateResult::Success;
    else
        outcome.result = FailureOr(UpdateResult::Failed);
    // The whole DoUpdate is reported as a single Update step, with the same final result the
    // caller gets.
    Finish(UpdateStep::Update, outcome.result, done);
    return outcome;
}

} // namespace selfupdate
