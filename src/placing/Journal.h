// The journal of an update: before a file is replaced (or created) its original is kept in the
// journal's folder — a hard link to it (the replacement is a new file renamed over its name, so
// the link keeps the old content), or a copy with its permission bits where no link can be
// made — and the journal ("journal.ini") names the target of every kept file and every file
// that did not exist before. Until the update is committed every kept file can be put back,
// each one whole by one rename, and the new files removed; a run killed at any point leaves a
// journal from which the next run finishes or undoes the update.
//
// The journal also carries the caller's own values (the update's phase and what a later run
// needs to know), written with every change in the order they were first set.
#pragma once

#include "placing/Platform.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace placing {

class Journal {
public:
    struct Entry {
        bool kept = false; // false: the target did not exist before
        std::filesystem::path target;
    };
    using Values = std::vector<std::pair<std::string, std::string>>;

    // The journal in `folder`, read when one is there.
    explicit Journal(std::filesystem::path folder);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // Takes the folder's lock (made when missing), held until Unlock or this object goes: a
    // second writer keeps its hands off. False when another live process holds it; a killed
    // holder's lock is released by the system. Reads the journal again, as its last holder
    // left it.
    bool Lock();
    void Unlock();
    bool locked() const { return lock_ != platform::kNoHandle; }

    // Whether a journal was read (or written) at all.
    bool present() const { return present_; }
    const std::vector<Entry>& entries() const { return entries_; }
    const std::string& Value(std::string_view key) const;
    // Sets a value; written with the next Save (or Keep, Adopt).
    void SetValue(std::string_view key, std::string value);
    bool Save();

    // Starts a new journal with `values` and no entries; whatever an earlier run left in the
    // folder goes first. Takes the lock.
    bool Begin(Values values);
    // Called before `target` (absolute) is replaced or created: keeps its original (or notes
    // it as new) and writes the journal. False when it cannot be kept: the target must then
    // stay as it is. A target kept already needs nothing more: its first keep holds the
    // original.
    bool Keep(const std::filesystem::path& target);
    // Takes over a target replaced before this journal knew of it: `keptElsewhere` holds its
    // original (it is moved into the folder), or is empty when the target is new.
    bool Adopt(const std::filesystem::path& target, const std::filesystem::path& keptElsewhere);
    // Puts every kept file back (the last kept first) and removes the new files; `afterEach`
    // runs after each. False when a file could not be put back: the journal stays, so a later
    // run can try again.
    bool Restore(const std::function<void(const std::filesystem::path& target)>& afterEach = {});
    // Removes the folder with everything in it (the update committed or undone) and gives up
    // the lock.
    bool Remove();

    std::filesystem::path journalPath() const;
    std::filesystem::path lockPath() const;
    std::filesystem::path keptPath(std::size_t index) const;

private:
    bool Read();
    bool Note(const std::filesystem::path& target, bool kept);
    bool Noted(const std::filesystem::path& target) const;

    std::filesystem::path folder_;
    bool present_ = false;
    Values values_;
    std::vector<Entry> entries_;
    platform::Handle lock_ = platform::kNoHandle;
};

// Keeps the file `target` as it is now under the name `kept`: a hard link, or a copy with its
// permission bits where no link can be made.
bool KeepOriginal(const std::filesystem::path& target, const std::filesystem::path& kept);

} // namespace placing
