/*
 * Adapts placing's write-beside-then-rename primitives to Qt paths and adds one process-wide
 * replace guard. StagedFile wraps a placing::ReplacingFile and turns its exceptions into false
 * returns. commit() asks MayReplace() before renaming, and ReplaceByCopy and MoveReplacing hand it
 * to placing as mayReplace. ScopedReplaceGuard installs the guard and clears it under a mutex.
 */
#include "selfupdate/apply/StagedFile.h"

#include "placing/CopyFile.h"

#include <QFile>
#include <QThread>

#include <mutex>

namespace selfupdate::apply {
namespace {

std::filesystem::path Native(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

unsigned RequestedMode(StagedFile::NewMode newMode) {
    // These bits apply before the umask; ModeReplacing uses an existing target's mode instead.
    return newMode == StagedFile::NewMode::Executable ? 0777 : 0666;
}

// Test hook: a pause after every chunk copied, so a test can kill the updater mid-copy.
std::function<void()> CopyPause() {
    // The pause is read in milliseconds from an environment variable. An unset or non-numeric
    // value gives 0, and then no hook.
    const unsigned long pause = qEnvironmentVariableIntValue("TESSALUNE_TEST_COPY_PAUSE_MS");
    if (pause == 0)
        return {};
    return [pause] { QThread::msleep(pause); };
}

// Set on one thread and asked on any (a download may finish on a transfer thread).
std::mutex& ReplaceGuardMutex() {
    static std::mutex mutex;
    return mutex;
}

ScopedReplaceGuard::Guard& ReplaceGuard() {
    static ScopedReplaceGuard::Guard guard;
    return guard;
}

bool SourceIsExecutable(const QString& source) {
    const auto mode = placing::platform::RegularFileMode(Native(source));
    // Any execute bit (owner, group or others) makes the copy executable; when no mode comes back,
    // the source counts as not executable.
    return mode && (*mode & 0111) != 0;
}

} // namespace

ScopedReplaceGuard::ScopedReplaceGuard(Guard guard) {
    const std::lock_guard lock(ReplaceGuardMutex());
    // Installing replaces any guard in force, so nested scopes do not stack; the inner destructor
    // clears the guard entirely.
    ReplaceGuard() = std::move(guard);
}

ScopedReplaceGuard::~ScopedReplaceGuard() {
    const std::lock_guard lock(ReplaceGuardMutex());
    ReplaceGuard() = nullptr;
}

bool MayReplace(const QString& target) {
    ScopedReplaceGuard::Guard guard;
    {
        const std::lock_guard lock(ReplaceGuardMutex());
        // The guard is copied under the lock and called outside it, so a slow guard, or one that
        // calls MayReplace, does not hold the mutex.
        guard = ReplaceGuard();
    }
    return !guard || guard(target);
}

StagedFile::StagedFile(QString target, NewMode newMode) : target_(std::move(target)) {
    const std::filesystem::path native = Native(target_);
    try {
        // An exception while opening leaves file_ empty, so isOpen() is false and write() and
        // commit() refuse.
        file_.emplace(native, placing::ModeReplacing(native, RequestedMode(newMode)));
    } catch (const std::exception&) {
        file_.reset();
    }
}

QString StagedFile::temporaryPath() const {
    return file_ ? QFile::decodeName(file_->temporaryPath().c_str()) : QString();
}

bool StagedFile::write(QByteArrayView bytes) {
    if (!isOpen())
        return false;
    try {
        file_->Write(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool StagedFile::commit(const QDateTime& modified) {
    if (!isOpen())
        return false;
    try {
        // The time is stamped before the guard is asked. A refusal returns false with the target
        // untouched and the temporary file uncommitted.
        if (modified.isValid())
            file_->SetModified(modified.toMSecsSinceEpoch());
        if (!MayReplace(target_))
            return false;
        file_->Commit();
    } catch (const std::exception&) {
        return false;
    }
    committed_ = true;
    return true;
}

int RemoveStaleStagedFiles(const QString& folder) {
    return placing::RemoveStaleTemporaries(Native(folder));
}

bool ReplaceByCopy(const QString& source, const QString& target) {
    const std::filesystem::path to = Native(target);
    placing::CopyOptions options;
    options.mode = placing::ModeReplacing(to, SourceIsExecutable(source) ? 0777 : 0666);
    options.afterChunk = CopyPause();
    // Capturing target by reference holds because the copy finishes before this function returns.
    options.mayReplace = [&target] { return MayReplace(target); };
    std::error_code error;
    return placing::CopyReplacing(Native(source), to, options, error);
}

bool MoveReplacing(const QString& source, const QString& target, StagedFile::NewMode newMode) {
    const std::filesystem::path to = Native(target);
    placing::CopyOptions options;
    options.mode = placing::ModeReplacing(to, RequestedMode(newMode));
    options.afterChunk = CopyPause();
    // The test pause also comes once before a move, which is one rename and over at once.
    if (options.afterChunk)
        options.afterChunk();
    options.mayReplace = [&target] { return MayReplace(target); };
    std::error_code error;
    return placing::MoveReplacing(Native(source), to, options, error);
}

} // namespace selfupdate::apply
