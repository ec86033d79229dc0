/*
 * Writes and reads the publisher's key files. The secret key is created exclusively with mode
 * 0600, and the public key file beside it is replaced whole. Readers accept only regular files of
 * at most 4096 bytes and parse them with the base64 helpers of ReleaseSignature.
 */
#include "selfupdate/check/KeyFiles.h"

#include "placing/ExclusiveFile.h"
#include "placing/ReplacingFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace selfupdate::signing {
namespace {

// Keys are a line of text; anything much longer is not a key file.
constexpr std::uintmax_t kMaxKeyFileBytes = 4096;

// Creates `file` only if nothing is there yet (not even a link), with `mode`, and writes `text`
// to it.
bool CreateExclusive(const std::filesystem::path& file, const std::string& text, unsigned mode,
                     std::string& error) {
    // The inner catch abandons a partly written file on any exception and rethrows it. Only
    // std::system_error is turned into error text; any other exception propagates.
    try {
        placing::ExclusiveFile out(file, mode);
        try {
            out.Write(text);
            out.Finish();
        } catch (...) {
            out.Abandon();
            throw;
        }
    } catch (const std::system_error& failure) {
        error = file.string() + ": " + failure.code().message();
        return false;
    }
    return true;
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& file) {
    std::error_code error;
    // A missing file, a non-regular file, a file over 4096 bytes, or a failed stat all give
    // nullopt before anything is read.
    if (!std::filesystem::is_regular_file(file, error) ||
        std::filesystem::file_size(file, error) > kMaxKeyFileBytes || error) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        return std::nullopt;
    }
    return text.str();
}

} // namespace

KeyFileResult WriteNewKeyPair(const std::filesystem::path& secretFile, const KeyPair& keys) {
    KeyFileResult result;
    std::filesystem::path publicFile = secretFile;
    publicFile += ".pub";
    // The secret is written first. If the file already exists, the call fails here and no public
    // key file is touched.
    if (!CreateExclusive(secretFile, ToBase64(keys.secret) + "\n", 0600, result.error)) {
        return result;
    }
    // The public key is no secret; a stale one from an earlier key is replaced whole.
    try {
        placing::ReplacingFile out(publicFile, 0644);
        out.Write(ToBase64(keys.publicKey) + "\n");
        out.Commit();
    } catch (const std::system_error& failure) {
        result.error = publicFile.string() + ": " + failure.code().message();
        std::error_code ignored;
        // When the public key cannot be written, the secret just created is removed, so a retry
        // can create it again.
        std::filesystem::remove(secretFile, ignored);
        return result;
    }
    result.ok = true;
    return result;
}

std::optional<KeyPair> ReadSecretKeyFile(const std::filesystem::path& secretFile) {
    const auto text = ReadSmallFile(secretFile);
    if (!text) {
        return std::nullopt;
    }
    // The secret must be exactly 32 bytes in canonical base64. The public key is recomputed from
    // it, not read from the ".pub" file.
    const auto secret = FromBase64<32>(*text);
    if (!secret) {
        return std::nullopt;
    }
    return KeyPair{*secret, PublicKeyOf(*secret)};
}

std::optional<std::vector<PublicKey>> ReadPublicKeys(const std::string& textOrFile) {
    // The argument is first tried as key text. Only when it yields no key at all is it taken as
    // the path of a file.
    if (const auto keys = ParsePublicKeys(textOrFile); keys && !keys->empty()) {
        return keys;
    }
    const auto text = ReadSmallFile(textOrFile);
    if (!text) {
        return std::nullopt;
    }
    auto keys = ParsePublicKeys(*text);
    if (!keys || keys->empty()) {
        return std::nullopt;
    }
    return keys;
}

} // namespace selfupdate::signing
