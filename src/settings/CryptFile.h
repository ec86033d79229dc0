// The settings-file cipher: RC4 over the whole file under a key derived from a pass
// phrase, the same call for both directions.
#pragma once

#include "placing/ReplacingFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace settings {

// The pass phrase compiled into the program.
extern const std::u16string_view kPassPhrase;

// Transforms `source` into `destination` (replacing it): RC4 of the whole file as one key
// stream, in 512-byte blocks; `encrypt` only names the direction, both are the same. The
// destination is written beside itself and renamed into place, so it is never left half
// written. Throws std::system_error when the source cannot be read or the destination
// cannot be written; the destination is then unchanged. Flush::later leaves flushing the
// destination to disk to a later SyncToDisk.
void CryptFile(const std::filesystem::path& source, const std::filesystem::path& destination,
               std::u16string_view passPhrase, bool encrypt,
               placing::Flush flush = placing::Flush::now);

using Sha1Digest = std::array<std::uint8_t, 20>;
using Rc4Key = std::array<std::uint8_t, 16>;

// SHA-1 over the first passPhrase.size() bytes of the pass phrase's UTF-16LE form: the
// length in characters is used as a byte count, as the files in the field were written.
Sha1Digest PassPhraseDigest(std::u16string_view passPhrase);

// A 40-bit RC4 key padded to 16 bytes: the first five digest bytes and eleven zero bytes.
Rc4Key DeriveKey(std::u16string_view passPhrase);

// RC4 of `data` in place under `key`, from the start of the key stream.
void Rc4Transform(const Rc4Key& key, std::span<std::uint8_t> data);

} // namespace settings
