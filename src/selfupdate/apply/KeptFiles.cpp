#include "selfupdate/apply/KeptFiles.h"

#include "ini/IniFile.h"
#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/StagedFile.h"
#include "settings/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace selfupdate::apply {
namespace {

constexpr char kJournalName[] = "journal.ini";
constexpr char kLockName[] = "lock";
constexpr char kUpdate[] = "update";
constexpr char kFiles[] = "files";
constexpr char kKeptMark[] = "kept:";
constexpr char kNewMark[] = "new:";

constexpr std::array<std::pair<KeptFiles::Phase, const char*>, 5> kPhases = {{
    {KeptFiles::Phase::Placing, "placing"},
    {KeptFiles::Phase::HandedOver, "handedover"},
    {KeptFiles::Phase::Testing, "testing"},
    {KeptFiles::Phase::RollingBack, "rollingback"},
    {KeptFiles::Phase::Accepted, "accepted"},
}};

KeptFiles::Phase PhaseOf(const QString& name) {
    for (const auto& [phase, text] : kPhases) {
        if (name == QLatin1String(text))
            return phase;
    }
    // A journal whose phase cannot be read is not accepted: its files go back.
    return KeptFiles::Phase::RollingBack;
}

// Test hook: a pause after each file put back, so a test can kill the updater mid-rollback.
unsigned long RestorePauseMs() {
    return qEnvironmentVariableIntValue("TESSALUNE_TEST_RESTORE_PAUSE_MS");
}

std::string Std(const QString& text) {
    return text.toStdString();
}

QString ReadText(const ini::IniFile& journal, const char* section, const std::string& key) {
    return QString::fromStdString(journal.ReadString(section, key).value_or(std::string()));
}

bool Exists(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

QString PhaseName(KeptFiles::Phase phase) {
    for (const auto& [known, text] : kPhases) {
        if (known == phase)
            return QString::fromLatin1(text);
    }
    return QStringLiteral("none");
}

KeptFiles::KeptFiles(QString programFolder) : programFolder_(std::move(programFolder)) {
    readJournal();
}

KeptFiles::~KeptFiles() {
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString KeptFiles::folder() const {
    return WithSeparator(programFolder_) + QLatin1String(kKeptFolderName);
}

QString KeptFiles::journalPath() const {
    return folder() + QLatin1Char('/') + QLatin1String(kJournalName);
}

QString KeptFiles::keptPath(std::size_t index) const {
    return folder() + QLatin1Char('/') + QString::number(index + 1);
}

bool KeptFiles::lock() {
    if (lockFd_ >= 0)
        return true;
    if (!QDir().mkpath(folder()))
        return false;
    const QByteArray path =
        QFile::encodeName(folder() + QLatin1Char('/') + QLatin1String(kLockName));
    // Not inherited by the self-test: the lock is this process's alone.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    readJournal(); // what the last holder left
    return true;
}

QStringList KeptFiles::keptTargets() const {
    QStringList targets;
    for (const Entry& entry : entries_) {
        if (entry.kept)
            targets.append(entry.target);
    }
    return targets;
}

QStringList KeptFiles::newTargets() const {
    QStringList targets;
    for (const Entry& entry : entries_) {
        if (!entry.kept)
            targets.append(entry.target);
    }
    return targets;
}

bool KeptFiles::readJournal() {
    phase_ = Phase::None;
    update_ = {};
    reason_.clear();
    handOverId_.clear();
    refused_ = false;
    entries_.clear();
    const auto journal = ini::IniFile::Load(QFile::encodeName(journalPath()).toStdString());
    if (!journal)
        return false;
    phase_ = PhaseOf(ReadText(*journal, kUpdate, "phase"));
    update_.release = ReadText(*journal, kUpdate, "release");
    update_.program = ReadText(*journal, kUpdate, "program");
    update_.logFile = ReadText(*journal, kUpdate, "log");
    update_.logging = journal->ReadInteger(kUpdate, "logging", 0) == 1;
    update_.stateFile = ReadText(*journal, kUpdate, "statefile");
    update_.stateSection = ReadText(*journal, kUpdate, "statesection");
    reason_ = ReadText(*journal, kUpdate, "reason");
    handOverId_ = ReadText(*journal, kUpdate, "handover");
    refused_ = journal->ReadInteger(kUpdate, "refused", 0) == 1;
    const int count = journal->ReadInteger(kFiles, "count", 0);
    for (int i = 1; i <= count; ++i) {
        const QString value = ReadText(*journal, kFiles, std::to_string(i));
        if (value.startsWith(QLatin1String(kKeptMark)))
            entries_.push_back({true, value.mid(int(sizeof kKeptMark) - 1)});
        else if (value.startsWith(QLatin1String(kNewMark)))
            entries_.push_back({false, value.mid(int(sizeof kNewMark) - 1)});
    }
    return true;
}

bool KeptFiles::writeJournal() const {
    ini::IniFile journal;
    journal.SetNewLineEnd("\n");
    journal.WriteString(kUpdate, "phase", Std(PhaseName(phase_)));
    journal.WriteString(kUpdate, "release", Std(update_.release));
    journal.WriteString(kUpdate, "program", Std(update_.program));
    journal.WriteString(kUpdate, "log", Std(update_.logFile));
    journal.WriteInteger(kUpdate, "logging", update_.logging ? 1 : 0);
    journal.WriteString(kUpdate, "statefile", Std(update_.stateFile));
    journal.WriteString(kUpdate, "statesection", Std(update_.stateSection));
    journal.WriteString(kUpdate, "reason", Std(reason_));
    journal.WriteString(kUpdate, "handover", Std(handOverId_));
    journal.WriteInteger(kUpdate, "refused", refused_ ? 1 : 0);
    journal.WriteInteger(kFiles, "count", static_cast<int>(entries_.size()));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        journal.WriteString(kFiles, std::to_string(i + 1),
                            (entry.kept ? kKeptMark : kNewMark) + Std(entry.target));
    }
    try {
        settings::ReplacingFile out(QFile::encodeName(journalPath()).toStdString());
        out.Write(journal.Bytes());
        out.Commit();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool KeptFiles::begin(const KeptUpdate& update) {
    if (!lock())
        return false;
    // Whatever an earlier run left (its journal already dealt with) goes; the lock stays.
    QDir kept(folder());
    for (const QString& name :
         kept.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name != QLatin1String(kLockName))
            QFile::remove(kept.filePath(name));
    }
    phase_ = Phase::Placing;
    update_ = update;
    reason_.clear();
    handOverId_.clear();
    refused_ = false;
    entries_.clear();
    return writeJournal();
}

bool KeepCopy(const QString& target, const QString& kept) {
    const QByteArray from = QFile::encodeName(target);
    const QByteArray to = QFile::encodeName(kept);
    ::unlink(to.constData()); // a copy a killed run began
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    // Another file system, or one without hard links: a copy, with the permission bits.
    return QFile::copy(target, kept) && QFile::setPermissions(kept, QFile::permissions(target));
}

namespace {

bool ValidTarget(const QString& target) {
    return !target.contains(QLatin1Char('\n')) && !target.contains(QLatin1Char('\r'));
}

} // namespace

// Records the target in the journal; its kept file (when kept) is in place already.
bool KeptFiles::note(const QString& target, bool kept) {
    entries_.push_back({kept, target});
    if (writeJournal())
        return true;
    entries_.pop_back();
    return false;
}

// The first keep holds the file as it was before the update: a later one of the same target
// has nothing left to do.
bool KeptFiles::noted(const QString& target) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&target](const Entry& entry) { return entry.target == target; });
}

bool KeptFiles::keep(const QString& rawTarget) {
    if (phase_ != Phase::Placing || !ValidTarget(rawTarget))
        return false;
    const QString target = QFileInfo(rawTarget).absoluteFilePath();
    if (noted(target))
        return true;
    const bool existed = Exists(target);
    if (existed && !KeepCopy(target, keptPath(entries_.size())))
        return false;
    return note(target, existed);
}

bool KeptFiles::adopt(const QString& rawTarget, const QString& keptElsewhere) {
    if (phase_ != Phase::Placing || !ValidTarget(rawTarget))
        return false;
    const QString target = QFileInfo(rawTarget).absoluteFilePath();
    if (noted(target))
        return true;
    if (keptElsewhere.isEmpty())
        return note(target, false);
    const QString kept = keptPath(entries_.size());
    const bool moved =
        std::rename(QFile::encodeName(keptElsewhere).constData(),
                    QFile::encodeName(kept).constData()) == 0 ||
        (errno == EXDEV && KeepCopy(keptElsewhere, kept) && QFile::remove(keptElsewhere));
    return moved && note(target, true);
}

bool KeptFiles::setPhase(Phase phase, const QString& reason) {
    phase_ = phase;
    if (!reason.isEmpty())
        reason_ = reason;
    return writeJournal();
}

bool KeptFiles::handOver(const QString& id) {
    if (phase_ != Phase::Placing || id.isEmpty())
        return false;
    phase_ = Phase::HandedOver;
    handOverId_ = id;
    return writeJournal();
}

bool KeptFiles::resume(const QString& id) {
    if (lockFd_ < 0 || phase_ != Phase::HandedOver || id.isEmpty() || id != handOverId_)
        return false;
    phase_ = Phase::Placing;
    return writeJournal();
}

bool KeptFiles::markRefused() {
    refused_ = true;
    return writeJournal();
}

void KeptFiles::unlock() {
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
}

bool KeptFiles::putBack(const QString& kept, const QString& target) const {
    const QByteArray from = QFile::encodeName(kept);
    const QByteArray to = QFile::encodeName(target);
    if (std::rename(from.constData(), to.constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    // A copy kept on another file system goes back whole too: beside the target, then renamed.
    struct stat info {};
    if (::stat(from.constData(), &info) != 0)
        return false;
    StagedFile staged(target);
    if (!staged.copyFrom(kept) ||
        ::chmod(QFile::encodeName(staged.temporaryPath()).constData(), info.st_mode & 07777) != 0 ||
        !staged.commit())
        return false;
    return ::unlink(from.constData()) == 0 || errno == ENOENT;
}

bool KeptFiles::restore(const std::function<void(const QString& target)>& afterEach) {
    const unsigned long pause = RestorePauseMs();
    bool whole = true;
    for (std::size_t i = entries_.size(); i-- > 0;) {
        const Entry& entry = entries_[i];
        const QString kept = keptPath(i);
        if (entry.kept) {
            // A kept file that is gone was put back by a run that was killed afterwards.
            if (Exists(kept) && !putBack(kept, entry.target)) {
                whole = false;
                continue;
            }
        } else if (::unlink(QFile::encodeName(entry.target).constData()) != 0 && errno != ENOENT) {
            whole = false;
            continue;
        }
        if (afterEach)
            afterEach(entry.target);
        if (pause > 0)
            QThread::msleep(pause);
    }
    return whole;
}

bool KeptFiles::remove() {
    entries_.clear();
    phase_ = Phase::None;
    const bool removed = QDir(folder()).removeRecursively();
    // The lock went with its file; begin() takes a new one.
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
    return removed;
}

} // namespace selfupdate::apply
