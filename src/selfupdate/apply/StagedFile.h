// The new content of a file is written to a temporary file beside it and renamed over it only
// once complete (placing::ReplacingFile), so a crash, a kill or a power cut leaves either the old
// file or the new one. What this adds for the update: Qt paths, and the guard that keeps every
// target in the update's journal before it is replaced.
#pragma once

#include "placing/ReplacingFile.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace selfupdate::apply {

class StagedFile {
public:
    enum class NewMode { Data, Executable };

    // Creates an empty temporary file in the folder of `target`. It gets the permission bits
    // of the plain file `target` when that exists (an installed file keeps its mode);
    // otherwise 0666 or 0777 (for Executable) less the umask.
    explicit StagedFile(QString target, NewMode newMode = NewMode::Data);
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    bool isOpen() const { return file_.has_value() && !committed_; }
    const QString& target() const { return target_; }
    // Others (a decompressor) may write the content through this path.
    QString temporaryPath() const;

    bool write(QByteArrayView bytes);

    // Flushes to disk, stamps the modification time when one is given and renames over the
    // target. False (the target unchanged) when any of it fails.
    bool commit(const QDateTime& modified = {});

private:
    QString target_;
    std::optional<placing::ReplacingFile> file_;
    bool committed_ = false;
};

// Told of every target a StagedFile, MoveReplacing or a download is about to rename over (or
// create), before the rename; false leaves the target alone and fails the step. The engine and
// the companion updater keep what they replace through it. One guard at a time, for the life
// of the object.
class ScopedReplaceGuard {
public:
    using Guard = std::function<bool(const QString& target)>;
    explicit ScopedReplaceGuard(Guard guard);
    ~ScopedReplaceGuard();
    ScopedReplaceGuard(const ScopedReplaceGuard&) = delete;
    ScopedReplaceGuard& operator=(const ScopedReplaceGuard&) = delete;
};

// What the guard in force says of replacing or creating target; true when there is none.
bool MayReplace(const QString& target);

// Removes what a killed writer left in `folder` (not below it): the temporary files of
// StagedFile, ".NAME.staged-XXXXXX". Returns how many were removed.
int RemoveStaleStagedFiles(const QString& folder);

// Copies the plain file source over target (beside it, then one rename); a target that
// exists keeps its permission bits, a new one is executable when the source is.
bool ReplaceByCopy(const QString& source, const QString& target);

// Moves source over target: a rename, or a staged copy and the removal of the source when
// they lie on different file systems. The moved file takes the permission bits of the target
// it replaces, or `newMode`'s (less the umask) when there was none.
bool MoveReplacing(const QString& source, const QString& target,
                   StagedFile::NewMode newMode = StagedFile::NewMode::Data);

} // namespace selfupdate::apply
