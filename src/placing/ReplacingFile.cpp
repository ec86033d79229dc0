/*
 * Writes a file by staging: CreateBeside makes an exclusive temporary file named "." + the
 * target's file name + ".staged-" + a unique suffix in the target's own folder. Write and
 * SetModified pass straight to that file. Commit finishes it, renames it over the target and marks
 * the object committed, so the destructor abandons the temporary only when no commit succeeded.
 * The free functions choose permission bits, recognise leftover temporary names for cleanup, and
 * flush a file committed with Flush::later.
 */
#include "placing/ReplacingFile.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace placing {
namespace {

constexpr std::string_view kStagedMark = ".staged-";
constexpr std::size_t kRandomLength = 6;

// The temporary sits in the target's folder, or "." when the target has none, so the rename in
// Commit stays within one folder; for "notes/a.txt" the prefix is ".a.txt.staged-" inside "notes".
ExclusiveFile CreateBeside(const std::filesystem::path& target, unsigned mode) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string prefix = "." + target.filename().string() + std::string(kStagedMark);
    return CreateUniqueFile(folder, prefix, "", mode);
}

} // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target, unsigned mode)
    : target_(std::move(target)), file_(CreateBeside(target_, mode)) {}

ReplacingFile::~ReplacingFile() {
    if (!committed_)
        file_.Abandon();
}

void ReplacingFile::Write(std::string_view bytes) {
    file_.Write(bytes);
}

void ReplacingFile::SetModified(std::int64_t msSinceEpoch) {
    file_.SetModified(msSinceEpoch);
}

void ReplacingFile::Commit(Flush flush) {
    file_.Finish(flush == Flush::now);
    std::error_code error;
    if (!platform::Rename(file_.path(), target_, error))
        throw std::system_error(error, target_.string());
    // Set only after the rename succeeds, so a throw from Finish or Rename leaves the destructor
    // to remove the temporary.
    committed_ = true;
    // The folder flush makes the rename itself durable; with Flush::later both flushes are left to
    // SyncToDisk.
    if (flush == Flush::now)
        platform::SyncFolder(target_.parent_path());
}

unsigned ModeReplacing(const std::filesystem::path& target, unsigned requested) {
    return platform::RegularFileMode(target).value_or(platform::AfterUmask(requested));
}

bool IsReplacingTemporaryName(std::string_view name) {
    // For ".a.staged-Ab3xYz" the mark is at 2 and the tail "Ab3xYz" has six letters or digits, so
    // it matches; mark < 2 rejects names with nothing between the leading dot and the mark.
    const std::size_t mark = name.rfind(kStagedMark);
    if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2)
        return false;
    const std::string_view random = name.substr(mark + kStagedMark.size());
    return random.size() == kRandomLength && std::all_of(random.begin(), random.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

int RemoveStaleTemporaries(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code error;
    // If the folder cannot be opened, the error overload yields an empty range and 0 is returned;
    // only files directly in the folder are visited.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (IsReplacingTemporaryName(name) &&
            platform::KindOf(entry.path()) == platform::Kind::regular &&
            platform::RemoveFile(entry.path()))
            ++removed;
    }
    return removed;
}

bool SyncToDisk(const std::filesystem::path& file) {
    std::uintmax_t size = 0;
    std::error_code error;
    const platform::Handle handle = platform::OpenRegularForReading(file, size, error);
    if (handle == platform::kNoHandle)
        return false;
    const bool synced = platform::Sync(handle, error);
    platform::CloseQuietly(handle);
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The folder is flushed only when the file's flush succeeded, because && stops at the first
    // false.
    return synced && platform::SyncFolder(folder);
}

} // namespace placing
