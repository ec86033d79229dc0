// The publisher's key files: the secret key (one line of base64, readable by its owner only)
// and the public key beside it with ".pub" appended.
#pragma once

#include "selfupdate/check/ReleaseSignature.h"

#include <filesystem>
#include <optional>
#include <string>

namespace selfupdate::signing {

// The public key file an installation carries beside its programs: the release archive puts it
// there, and the engine reads it from the installed folder, never from a download.
inline constexpr char kInstalledKeysFileName[] = "tessalune-update.pub";

struct KeyFileResult {
    bool ok = false;
    std::string error; // when not ok, in Portuguese for the command line
};

// Writes a new key pair: the secret to `secretFile` (mode 0600; an existing file is never
// overwritten) and the public key to `secretFile` + ".pub".
KeyFileResult WriteNewKeyPair(const std::filesystem::path& secretFile, const KeyPair& keys);

// The key pair of a secret key file; nullopt when it is missing or is not a key.
std::optional<KeyPair> ReadSecretKeyFile(const std::filesystem::path& secretFile);

// Public keys given as text (see ParsePublicKeys) or as the path of a file holding them.
std::optional<std::vector<PublicKey>> ReadPublicKeys(const std::string& textOrFile);

} // namespace selfupdate::signing
