// The new content of a file is written to a temporary file beside it and renamed over it only
// once complete, so a crash, a kill or a power cut leaves either the old file or the new one.
#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>

namespace selfupdate::apply {

class StagedFile {
public:
    enum class NewMode { Data, Executable };

    // Creates an empty temporary file in the folder of `target`. It takes the permission bits
    // of `target` when that exists; otherwise 0666 or 0777 (for Executable) less the umask.
    explicit StagedFile(QString target, NewMode newMode = NewMode::Data);
    // Removes the temporary file unless it was committed.
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const QString& target() const { return target_; }
    // Others (a decompressor) may write the content through this path.
    const QString& temporaryPath() const { return temporary_; }

    bool write(QByteArrayView bytes);
    // Copies the whole of `source` into the temporary file.
    bool copyFrom(const QString& source);

    // Flushes to disk, stamps the modification time when one is given and renames over the
    // target. False (the target unchanged) when any of it fails.
    bool commit(const QDateTime& modified = {});

private:
    void discard() noexcept;

    QString target_;
    QString temporary_;
    int fd_ = -1;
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

// Copies source over target through a StagedFile; a target that exists keeps its permission
// bits, a new one is executable when the source is.
bool ReplaceByCopy(const QString& source, const QString& target);

// Moves source over target: a rename, or a staged copy and the removal of the source when
// they lie on different file systems. The moved file takes the permission bits of the target
// it replaces, or 0666 less the umask when there was none.
bool MoveReplacing(const QString& source, const QString& target);

} // namespace selfupdate::apply
