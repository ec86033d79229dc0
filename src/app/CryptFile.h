// The settings-file cipher: RC4 over the whole file under a key derived from a pass
// phrase, the same call for both directions.
#pragma once

#include <filesystem>
#include <string_view>

namespace settings {

// The pass phrase compiled into the program.
extern const std::u16string_view kPassPhrase;

// Transforms `source` into `destination` (replacing it). Throws std::system_error when
// the source cannot be opened or the destination cannot be written.
void CryptFile(const std::filesystem::path& source, const std::filesystem::path& destination,
               std::u16string_view passPhrase, bool encrypt);

} // namespace settings
