// Copying and moving a file into place with a mode the caller chooses. The source is read only
// when it is a plain file reached without a link (a FIFO would hang the reader, a device or a
// link could hand over anything) and never beyond a bound; the copy is written beside the
// target and renamed over it, so the target is old or new, never half.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <system_error>

namespace placing {

inline constexpr std::uintmax_t kNoCopyLimit = std::numeric_limits<std::uintmax_t>::max();

struct CopyOptions {
    unsigned mode = 0644;                   // the target's permission bits
    std::uintmax_t maxBytes = kNoCopyLimit; // a longer source is refused
    std::function<void()> afterChunk;       // called after every chunk written
    std::function<bool()> mayReplace;       // asked just before the rename; false stops it
};

// Copies `source` over `target`. False (the target unchanged) with `error` set on failure.
bool CopyReplacing(const std::filesystem::path& source, const std::filesystem::path& target,
                   const CopyOptions& options, std::error_code& error);

// Moves `source` over `target` with the permission bits `options.mode`: one rename, or a copy
// beside the target and the removal of the source when they lie on different file systems.
bool MoveReplacing(const std::filesystem::path& source, const std::filesystem::path& target,
                   const CopyOptions& options, std::error_code& error);

} // namespace placing
