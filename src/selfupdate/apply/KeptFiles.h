// The files an update replaced, kept until the new release has proved that it starts: the
// update's journal (placing::Journal) in the folder ".anterior" beside the program, with the
// update's phase and what a later run needs to finish it. Until the update is accepted every
// kept file can be put back and the new files removed; a run killed at any point leaves a
// journal from which the next run (or the program's next start) completes the rollback.
#pragma once

#include "placing/Journal.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace selfupdate::apply {

inline constexpr char kKeptFolderName[] = ".anterior";

// What a later run needs to finish an interrupted update on its own.
struct KeptUpdate {
    QString release;      // the release's identity as the engine saw it announced
    QString program;      // the program whose self-test decides (absolute), empty for none
    QString logFile;      // the update log
    bool logging = false; // whether the updater writes its ordinary lines
    QString stateFile;    // the local update state, where a refused release is recorded
    QString stateSection;
};

class KeptFiles {
public:
    // HandedOver: the engine placed its files and handed the rest of the update to upd, which
    // resumes the same journal; nobody else may take it for a finished update.
    enum class Phase { None, Placing, HandedOver, Testing, RollingBack, Accepted };

    // The kept folder of `programFolder`, with its journal when one is there.
    explicit KeptFiles(QString programFolder);
    ~KeptFiles();
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;

    QString folder() const;
    // Takes the folder's lock, held until this object goes: a second updater, or the program
    // starting while the updater tests it, keeps its hands off. False when another live
    // process holds it. A killed holder's lock is released by the system.
    bool lock();

    // The journal's phase: None when there is no journal (a folder without one holds nothing
    // that was ever put back or replaced).
    Phase phase() const { return phase_; }
    const KeptUpdate& update() const { return update_; }
    const QString& reason() const { return reason_; }
    // The hand-over this journal waits for (set by handOver()); empty otherwise.
    const QString& handOverId() const { return handOverId_; }
    // Whether the release failed its self-test: only then is it refused for good.
    bool refused() const { return refused_; }
    // Targets with a kept file, and targets that were new, in the order they were noted.
    QStringList keptTargets() const;
    QStringList newTargets() const;
    bool empty() const;

    // Starts the journal of a new update (phase Placing); a leftover folder is cleared first.
    bool begin(const KeptUpdate& update);
    // Called before `target` is replaced or created: keeps it (or notes it as new) and
    // writes the journal. False when it cannot be kept; the target must then stay as it is.
    bool keep(const QString& target);
    // Takes over a file that was replaced or created before this run (by the engine, while the
    // program still ran): `keptElsewhere` holds its old content, or is empty when the target
    // is new. The kept file moves into this folder. False when it is gone or cannot be moved.
    bool adopt(const QString& target, const QString& keptElsewhere);
    bool setPhase(Phase phase, const QString& reason = {});
    // Marks the journal as handed over under `id`; upd resumes it with resume(id).
    bool handOver(const QString& id);
    // Takes up a journal handed over under `id` (phase Placing again, its entries kept); false
    // when the journal is not that one (undone meanwhile, or another update's).
    bool resume(const QString& id);
    // Notes that the release failed its self-test (written with the journal).
    bool markRefused();
    // Gives up the lock without touching the folder (the journal stays for the next holder).
    void unlock();

    // Puts every kept file back (the last kept first) and removes the new files; `afterEach`
    // runs after each file. False when a file could not be put back: the folder stays, so a
    // later run can try again.
    bool restore(const std::function<void(const QString& target)>& afterEach = {});
    // Removes the kept folder with everything in it, and gives up the lock.
    bool remove();

private:
    void readValues();
    bool writeValues();

    QString programFolder_;
    placing::Journal journal_;
    Phase phase_ = Phase::None;
    KeptUpdate update_;
    QString reason_;
    QString handOverId_;
    bool refused_ = false;
};

QString PhaseName(KeptFiles::Phase phase);

} // namespace selfupdate::apply
