// The files an update replaced, kept until the new release has proved that it starts.
// Before the companion updater replaces a file it keeps the old one in the folder ".anterior"
// beside the program: a hard link to it (the replacement is a new file renamed over the old
// name, so the link keeps the old content), or a copy with its permission bits where no link
// can be made. The folder's journal names the target of every kept file and every file that
// did not exist before, and the phase of the update. Until the update is accepted every kept
// file can be put back, each one whole by one rename, and the new files removed; a run killed
// at any point leaves a journal from which the next run (or the program's next start) completes
// the rollback.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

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
    bool empty() const { return entries_.empty(); }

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
    struct Entry {
        bool kept = false; // false: the target did not exist before
        QString target;
    };

    QString journalPath() const;
    QString keptPath(std::size_t index) const;
    bool readJournal();
    bool writeJournal() const;
    bool noted(const QString& target) const;
    bool note(const QString& target, bool kept);
    bool putBack(const QString& kept, const QString& target) const;

    QString programFolder_;
    Phase phase_ = Phase::None;
    KeptUpdate update_;
    QString reason_;
    QString handOverId_;
    bool refused_ = false;
    std::vector<Entry> entries_;
    int lockFd_ = -1;
};

QString PhaseName(KeptFiles::Phase phase);

// Keeps the file `target` as it is now under the name `kept`: a hard link (the file is
// replaced by renaming a new one over its name, so the link keeps the old content), or a copy
// with its permission bits where no link can be made.
bool KeepCopy(const QString& target, const QString& kept);

} // namespace selfupdate::apply
