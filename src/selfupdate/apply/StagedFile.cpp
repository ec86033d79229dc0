#include "selfupdate/apply/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace selfupdate::apply {
namespace {

constexpr qsizetype kCopyChunk = 64 * 1024;

std::optional<mode_t> ExistingMode(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    return std::nullopt;
}

bool IsExecutable(const QByteArray& path) {
    const auto mode = ExistingMode(path);
    return mode && (*mode & 0111) != 0;
}

// Test hook: a pause after every chunk copied, so a test can kill the updater mid-copy.
unsigned long CopyPauseMs() {
    return qEnvironmentVariableIntValue("TESSALUNE_TEST_COPY_PAUSE_MS");
}

// Mode the kernel gives a new file (the umask applied) when it is created with `requested`.
// The umask is read, not set and restored, so other threads never see it changed.
mode_t CreationModeAfterUmask(mode_t requested) {
    QFile status(QStringLiteral("/proc/self/status"));
    mode_t mask = 022;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = static_cast<mode_t>(value);
            }
        }
    }
    return requested & ~mask;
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

} // namespace

ScopedReplaceGuard::ScopedReplaceGuard(Guard guard) {
    const std::lock_guard lock(ReplaceGuardMutex());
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
        guard = ReplaceGuard();
    }
    return !guard || guard(target);
}

StagedFile::StagedFile(QString target, NewMode newMode) : target_(std::move(target)) {
    const QByteArray nativeTarget = QFile::encodeName(target_);
    const auto existing = ExistingMode(nativeTarget);
    const QFileInfo info(target_);
    QByteArray pattern =
        QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName()) +
        ".staged-XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        return;
    temporary_ = QFile::decodeName(pattern);
    const mode_t mode =
        existing ? *existing : CreationModeAfterUmask(newMode == NewMode::Executable ? 0777 : 0666);
    ::fchmod(fd_, mode);
}

StagedFile::~StagedFile() {
    if (!committed_)
        discard();
}

bool StagedFile::write(QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0 && fd_ >= 0) {
        const ssize_t written = ::write(fd_, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return fd_ >= 0;
}

bool StagedFile::copyFrom(const QString& source) {
    QFile in(source);
    if (!isOpen() || !in.open(QIODevice::ReadOnly))
        return false;
    const unsigned long pause = CopyPauseMs();
    QByteArray chunk(kCopyChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!write(QByteArrayView(chunk.constData(), got)))
            return false;
        if (pause > 0)
            QThread::msleep(pause);
    }
}

bool StagedFile::commit(const QDateTime& modified) {
    if (fd_ < 0 || committed_)
        return false;
    if (modified.isValid()) {
        const qint64 ms = modified.toMSecsSinceEpoch();
        timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = static_cast<time_t>(ms / 1000);
        times[1].tv_nsec = static_cast<long>((ms % 1000) * 1000000);
        ::futimens(fd_, times);
    }
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed)
        return false;
    if (!MayReplace(target_))
        return false;
    if (::rename(QFile::encodeName(temporary_).constData(),
                 QFile::encodeName(target_).constData()) != 0)
        return false;
    committed_ = true;
    return true;
}

void StagedFile::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty())
        ::unlink(QFile::encodeName(temporary_).constData());
}

int RemoveStaleStagedFiles(const QString& folder) {
    static const QRegularExpression staged(QStringLiteral(R"(^\..+\.staged-[A-Za-z0-9]{6}$)"));
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (staged.match(name).hasMatch() && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

bool ReplaceByCopy(const QString& source, const QString& target) {
    const bool executable = IsExecutable(QFile::encodeName(source));
    StagedFile staged(target,
                      executable ? StagedFile::NewMode::Executable : StagedFile::NewMode::Data);
    return staged.copyFrom(source) && staged.commit();
}

bool MoveReplacing(const QString& source, const QString& target) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (!MayReplace(target))
        return false;
    const auto targetMode = ExistingMode(to);
    const mode_t mode = targetMode ? *targetMode : CreationModeAfterUmask(0666);
    if (::chmod(from.constData(), mode) == 0 && std::rename(from.constData(), to.constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    StagedFile staged(target);
    if (!staged.copyFrom(source) || !staged.commit())
        return false;
    return ::unlink(from.constData()) == 0 || errno == ENOENT;
}

} // namespace selfupdate::apply
