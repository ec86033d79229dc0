// The file version from the version resource of a Windows PE executable.
#pragma once

#include "version/FileBytes.h"
#include "version/VersionRecord.h"

#include <optional>

namespace version {

// nullopt when the file is not a PE file; the empty version when it is one without a
// usable version resource.
std::optional<tfvi> ReadPeFileVersion(FileBytes& file);

// The fixed file information of a version-information block at `offset` (`available`
// bytes long at most); nullopt when the block is malformed or its signature is wrong.
// `requireStrucVersion` also demands the structure version our own records carry.
std::optional<tfvi> ReadVersionBlock(FileBytes& file, std::uint64_t offset, std::uint64_t available,
                                     bool requireStrucVersion);

} // namespace version
