// The files the engine replaces or creates in place while the program still runs, before it
// hands its components to the companion updater. Each is kept first (a hard link or a copy, in
// a folder of the temporary folder) and named in the hand-over file; the updater takes them
// into its own kept folder, so a release refused after its self-test is undone whole, its
// data files too. Without a hand-over the copies go when this object goes.
#pragma once

#include <QString>

#include <vector>

namespace selfupdate::apply {

struct KeptByEngine {
    QString target; // absolute
    QString kept;   // the old content; empty when the target did not exist before
};

class KeptBeforeHandOver {
public:
    // Copies go into a new folder below `temporaryFolder`, made on the first one.
    explicit KeptBeforeHandOver(QString temporaryFolder);
    ~KeptBeforeHandOver();
    KeptBeforeHandOver(const KeptBeforeHandOver&) = delete;
    KeptBeforeHandOver& operator=(const KeptBeforeHandOver&) = delete;

    // Called before `target` is replaced or created. False when it cannot be kept: the target
    // must then stay as it is.
    bool keep(const QString& target);
    const std::vector<KeptByEngine>& files() const { return files_; }
    // The updater has them now: they stay when this object goes.
    void release() { released_ = true; }

private:
    bool makeFolder();

    QString temporaryFolder_;
    QString folder_;
    std::vector<KeptByEngine> files_;
    bool released_ = false;
};

} // namespace selfupdate::apply
