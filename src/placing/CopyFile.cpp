/*
 * Copies a plain file over a target through a ReplacingFile written beside it and committed only
 * at the end, or moves it with one rename when both lie on the same file system. CopyReplacing
 * opens the source as a Source and refuses it when its measured size already exceeds maxBytes. It
 * then streams the content with CopyContent, asks mayReplace and only then commits. MoveReplacing
 * sets the mode on the source itself and flushes it before renaming. On EXDEV it falls back to
 * CopyReplacing followed by removing the source. Failures come back through the error_code, and a
 * std::system_error thrown during the copy is turned into one.
 */
#include "placing/CopyFile.h"

#include "placing/Platform.h"
#include "placing/ReplacingFile.h"

#include <string>
#include <utility>

namespace placing {
namespace {

// Each read asks for 65536 bytes into one buffer allocated once per copy.
constexpr std::size_t kChunk = 64 * 1024;

// The source's descriptor, closed when it goes.
class Source {
public:
    // handle_ is declared after size_, so size_ is first set to 0 and then filled by
    // OpenRegularForReading; in the other order the default would overwrite the measured size.
    Source(const std::filesystem::path& path, std::error_code& error)
        : handle_(platform::OpenRegularForReading(path, size_, error)) {}
    ~Source() { platform::CloseQuietly(handle_); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    bool open() const { return handle_ != platform::kNoHandle; }
    platform::Handle handle() const { return handle_; }
    std::uintmax_t size() const { return size_; }

private:
    std::uintmax_t size_ = 0;
    platform::Handle handle_;
};

bool CopyContent(const Source& source, ReplacingFile& out, const CopyOptions& options,
                 std::error_code& error) {
    std::string chunk(kChunk, '\0');
    std::uintmax_t copied = 0;
    for (;;) {
        const long long got = platform::ReadSome(source.handle(), chunk.data(), kChunk, error);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        // Example: with maxBytes 100, a source measured at 100 bytes that has grown to 150 gives
        // copied 150 on the first read, so file_too_large comes back before anything is written.
        copied += static_cast<std::uintmax_t>(got);
        // The file grew while it was read: it is not the file that was measured.
        if (copied > options.maxBytes) {
            error = std::make_error_code(std::errc::file_too_large);
            return false;
        }
        out.Write(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
        if (options.afterChunk)
            options.afterChunk();
    }
}

} // namespace

bool CopyReplacing(const std::filesystem::path& source, const std::filesystem::path& target,
                   const CopyOptions& options, std::error_code& error) {
    const Source in(source, error);
    if (!in.open())
        return false;
    if (in.size() > options.maxBytes) {
        error = std::make_error_code(std::errc::file_too_large);
        return false;
    }
    try {
        ReplacingFile out(target, options.mode);
        if (!CopyContent(in, out, options, error))
            return false;
        if (options.mayReplace && !options.mayReplace()) {
            error = std::make_error_code(std::errc::operation_not_permitted);
            return false;
        }
        out.Commit();
    } catch (const std::system_error& failure) {
        error = failure.code();
        return false;
    }
    return true;
}

bool MoveReplacing(const std::filesystem::path& source, const std::filesystem::path& target,
                   const CopyOptions& options, std::error_code& error) {
    {
        // Flushed before its rename, so a power cut after it leaves the whole new content.
        const Source in(source, error);
        if (!in.open() || !platform::SetMode(in.handle(), options.mode, error) ||
            !platform::Sync(in.handle(), error))
            return false;
    }
    if (options.mayReplace && !options.mayReplace()) {
        error = std::make_error_code(std::errc::operation_not_permitted);
        return false;
    }
    if (platform::Rename(source, target, error)) {
        platform::SyncFolder(target.parent_path());
        return true;
    }
    if (error != std::errc::cross_device_link)
        return false;
    error.clear();
    CopyOptions copy = options;
    copy.mayReplace = nullptr; // asked already
    return CopyReplacing(source, target, copy, error) && platform::RemoveFile(source);
}

} // namespace placing
