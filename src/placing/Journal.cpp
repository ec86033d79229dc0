/*
 * Records, in its own folder, the files an update is about to replace or create, with a hard link
 * or copy of each original named by its position (1, 2, ...), so Restore can put them back after a
 * crash. Every change to the in-memory values_ and entries_ is followed by Save, which rewrites
 * journal.ini whole through a ReplacingFile. Read rebuilds both from that file. Changes need the
 * folder's exclusive lock from Lock or Begin, and Remove deletes the folder and drops the lock.
 */
#include "placing/Journal.h"

#include "ini/IniFile.h"
#include "placing/CopyFile.h"
#include "placing/ReplacingFile.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace placing {
namespace {

// The names in the folder and the journal's format: a later release reads what an earlier one
// wrote, so an update interrupted under one is finished or undone by the next.
constexpr char kJournalName[] = "journal.ini";
constexpr char kLockName[] = "lock";
constexpr char kValuesSection[] = "update";
constexpr char kFilesSection[] = "files";
constexpr std::string_view kKeptMark = "kept:";
constexpr std::string_view kNewMark = "new:";

// Test hook: a pause after each file put back, so a test can kill the writer mid-rollback.
int RestorePauseMs() {
    const char* text = std::getenv("TESSALUNE_TEST_RESTORE_PAUSE_MS");
    return text ? std::atoi(text) : 0;
}

// A line break in a name would end its journal line early.
bool Writable(const std::filesystem::path& target) {
    const std::string text = target.string();
    // Relative targets are refused as well, since a later run would resolve them against whatever
    // folder it starts in.
    return target.is_absolute() && text.find_first_of("\r\n") == std::string::npos;
}

CopyOptions WithMode(unsigned mode) {
    CopyOptions options;
    options.mode = mode;
    return options;
}

bool PutBack(const std::filesystem::path& kept, const std::filesystem::path& target) {
    // The kept file's own permission bits go back with it, whether it is a link to the original or
    // a copy.
    const auto mode = platform::RegularFileMode(kept);
    if (!mode)
        return false;
    std::error_code error;
    return MoveReplacing(kept, target, WithMode(*mode), error);
}

} // namespace

Journal::Journal(std::filesystem::path folder) : folder_(std::move(folder)) {
    Read();
}

Journal::~Journal() {
    Unlock();
}

std::filesystem::path Journal::journalPath() const {
    return folder_ / kJournalName;
}

std::filesystem::path Journal::lockPath() const {
    return folder_ / kLockName;
}

std::filesystem::path Journal::keptPath(std::size_t index) const {
    // Entry index 0 is kept as "1" and index 2 as "3"; an entry for a new file uses up its number
    // without any file under it.
    return folder_ / std::to_string(index + 1);
}

bool Journal::Lock() {
    if (locked())
        return true;
    // A missing folder is made private; anything else under that name, a link included, makes Lock
    // fail.
    if (platform::KindOf(folder_) == platform::Kind::missing)
        platform::MakePrivateFolder(folder_);
    if (platform::KindOf(folder_) != platform::Kind::folder)
        return false;
    lock_ = platform::TryLockFile(lockPath(), platform::Lock::exclusive, platform::Create::yes);
    if (!locked())
        return false;
    // Read again under the lock, since another holder may have changed the journal after
    // construction.
    Read();
    return true;
}

void Journal::Unlock() {
    platform::CloseQuietly(std::exchange(lock_, platform::kNoHandle));
}

const std::string& Journal::Value(std::string_view key) const {
    // An absent key returns a reference to one shared empty string that lives as long as the
    // program.
    static const std::string none;
    for (const auto& [name, value] : values_) {
        if (name == key)
            return value;
    }
    return none;
}

void Journal::SetValue(std::string_view key, std::string value) {
    for (auto& [name, old] : values_) {
        if (name == key) {
            old = std::move(value);
            return;
        }
    }
    // New keys go at the end, so the journal keeps the order in which values were first set.
    values_.emplace_back(std::string(key), std::move(value));
}

bool Journal::Read() {
    present_ = false;
    values_.clear();
    entries_.clear();
    if (platform::KindOf(journalPath()) != platform::Kind::regular)
        return false;
    const auto journal = ini::IniFile::Load(journalPath());
    if (!journal)
        return false;
    present_ = true;
    for (const std::string_view key : journal->Keys(kValuesSection))
        values_.emplace_back(std::string(key),
                             journal->ReadString(kValuesSection, key).value_or(std::string()));
    const int count = journal->ReadInteger(kFilesSection, "count", 0);
    for (int i = 1; i <= count; ++i) {
        const std::string value =
            journal->ReadString(kFilesSection, std::to_string(i)).value_or(std::string());
        if (value.starts_with(kKeptMark))
            entries_.push_back({true, value.substr(kKeptMark.size())});
        else if (value.starts_with(kNewMark))
            entries_.push_back({false, value.substr(kNewMark.size())});
    }
    return true;
}

bool Journal::Save() {
    ini::IniFile journal;
    journal.SetNewLineEnd("\n");
    for (const auto& [key, value] : values_)
        journal.WriteString(kValuesSection, key, value);
    journal.WriteInteger(kFilesSection, "count", static_cast<int>(entries_.size()));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        journal.WriteString(kFilesSection, std::to_string(i + 1),
                            std::string(entry.kept ? kKeptMark : kNewMark) + entry.target.string());
    }
    try {
        // Written with mode 0600, so only the owner can read or write the journal.
        ReplacingFile out(journalPath(), 0600);
        out.Write(journal.Bytes());
        out.Commit();
    } catch (const std::exception&) {
        return false;
    }
    present_ = true;
    return true;
}

bool Journal::Begin(Values values) {
    if (!Lock())
        return false;
    // Whatever an earlier run left (its journal already dealt with) goes; the lock stays.
    std::error_code error;
    // Errors while listing or removing are ignored; only the lock file stays, so the lock held
    // through it survives.
    for (const auto& item : std::filesystem::directory_iterator(folder_, error)) {
        if (item.path().filename() != kLockName)
            std::filesystem::remove_all(item.path(), error);
    }
    values_ = std::move(values);
    entries_.clear();
    return Save();
}

bool Journal::Noted(const std::filesystem::path& target) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&target](const Entry& entry) { return entry.target == target; });
}

bool Journal::Note(const std::filesystem::path& target, bool kept) {
    entries_.push_back({kept, target});
    if (Save())
        return true;
    // A failed save drops the entry again, so memory never lists a target that the file on disk
    // lacks.
    entries_.pop_back();
    return false;
}

bool KeepOriginal(const std::filesystem::path& target, const std::filesystem::path& kept) {
    // The link below would fail with EEXIST on a name that is already taken.
    platform::RemoveFile(kept); // a copy a killed run began
    std::error_code error;
    if (platform::HardLink(target, kept, error))
        return true;
    // Another file system, or one without hard links: a copy, with the permission bits.
    const auto mode = platform::RegularFileMode(target);
    return mode && CopyReplacing(target, kept, WithMode(*mode), error);
}

bool Journal::Keep(const std::filesystem::path& target) {
    if (!locked() || !Writable(target))
        return false;
    if (Noted(target))
        return true;
    // Anything at the target, a link too, counts as existing and must be kept; a missing target is
    // noted as new, so Restore deletes it.
    const bool existed = platform::KindOf(target) != platform::Kind::missing;
    // keptPath(entries_.size()) is the number the entry about to be noted will get, e.g. "3" when
    // two entries exist.
    if (existed && !KeepOriginal(target, keptPath(entries_.size())))
        return false;
    return Note(target, existed);
}

bool Journal::Adopt(const std::filesystem::path& target,
                    const std::filesystem::path& keptElsewhere) {
    if (!locked() || !Writable(target))
        return false;
    if (Noted(target))
        return true;
    if (keptElsewhere.empty())
        return Note(target, false);
    const auto mode = platform::RegularFileMode(keptElsewhere);
    std::error_code error;
    // The original is moved under the next kept number with its own mode, and Note runs only after
    // that move succeeded.
    return mode &&
           MoveReplacing(keptElsewhere, keptPath(entries_.size()), WithMode(*mode), error) &&
           Note(target, true);
}

bool Journal::Restore(const std::function<void(const std::filesystem::path& target)>& afterEach) {
    const int pause = RestorePauseMs();
    bool whole = true;
    // Walks from the last entry to the first; i-- > 0 stops after index 0 without wrapping the
    // unsigned counter.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        const Entry& entry = entries_[i];
        const std::filesystem::path kept = keptPath(i);
        if (entry.kept) {
            // A kept file that is gone was put back by a run that was killed afterwards.
            if (platform::KindOf(kept) != platform::Kind::missing && !PutBack(kept, entry.target)) {
                // A failure is remembered but does not stop the remaining entries, and it skips
                // afterEach and the pause for this one.
                whole = false;
                continue;
            }
        } else if (!platform::RemoveFile(entry.target)) {
            whole = false;
            continue;
        }
        if (afterEach)
            afterEach(entry.target);
        if (pause > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
    return whole;
}

bool Journal::Remove() {
    entries_.clear();
    values_.clear();
    present_ = false;
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    // The lock went with its file; Begin takes a new one.
    Unlock();
    return !error;
}

} // namespace placing
