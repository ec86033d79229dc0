// The one conductor of an update: connect, read the control file, compare versions, ask,
// list the files, download (verify and place), hand over and restart. Each step calls the
// engine's own operation, in the engine's order, and gives back what came of it as a value
// (and as StepFinished, for whoever watches); a whole check or update gives back one
// UpdateOutcome. The engine's operations stay what they are; the wizard runs the steps one by
// one between its pages, the start-up check runs Check(), and tessalune-update runs Check()
// or Run().
#pragma once

#include "selfupdate/engine/UpdateOutcome.h"

#include <QObject>

namespace selfupdate {

class TUpdateEngine;

class UpdateSequence : public QObject {
    Q_OBJECT

public:
    explicit UpdateSequence(TUpdateEngine& engine, QObject* parent = nullptr);

    // Is there a newer release? NewVersionAvailable's answer, with the release's facts.
    // With initPath the program's folder becomes the current folder first. Throws EngineError
    // for a session transport without a host.
    UpdateOutcome Check(bool initPath);
    // The check, then the whole update (DoUpdate) when there is a newer release.
    UpdateOutcome Run(bool initPath);

    // ---- One step at a time ----
    // The connection, and with a session transport (FTP, SFTP) the login to its host. A run
    // begins with Connect(): what failed before is forgotten.
    StepOutcome Connect();
    StepOutcome Login();
    StepOutcome ReadControlFile();
    struct VersionComparison {
        StepOutcome outcome;
        ReleaseFacts release;
    };
    VersionComparison CompareVersions();
    // The control file's instructions before the download; Refused when its question was
    // answered no.
    StepOutcome Ask();
    // Whether a listing without files still goes through the host's file-list handler.
    enum class Listing { WhenAny, Always };
    StepOutcome ListFiles(Listing listing = Listing::WhenAny);
    // Every listed file downloaded, verified and placed; a failure says why (disk full, a
    // digest that does not match, ...).
    StepOutcome Download();
    // The control file's instructions after the download (update state, redirection, program).
    StepOutcome AfterDownload();
    StepOutcome Restart();
    StepOutcome Disconnect();

signals:
    void StepFinished(const selfupdate::StepOutcome& outcome);

private:
    StepOutcome Finish(UpdateStep step, UpdateResult result, int value = 0);
    // The first failure the engine noted during the run, or fallback when it noted none.
    UpdateResult FailureOr(UpdateResult fallback) const;

    TUpdateEngine& engine_;
};

} // namespace selfupdate
