#include "selfupdate/check/KeyFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace selfupdate::signing {
namespace {

// Keys are a line of text; anything much longer is not a key file.
constexpr std::uintmax_t kMaxKeyFileBytes = 4096;

bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Creates `file` only if it does not exist yet, with `mode`, and writes `text` to it.
bool CreateExclusive(const std::filesystem::path& file, const std::string& text, mode_t mode,
                     std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        error = file.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed) {
        error = file.string() + ": " + std::strerror(errno);
        std::filesystem::remove(file);
        return false;
    }
    return true;
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& file) {
    std::error_code error;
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
    if (!CreateExclusive(secretFile, ToBase64(keys.secret) + "\n", 0600, result.error)) {
        return result;
    }
    // The public key is no secret; a stale one from an earlier key is replaced whole.
    std::filesystem::path temporary = publicFile;
    temporary += ".new";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    if (!CreateExclusive(temporary, ToBase64(keys.publicKey) + "\n", 0644, result.error)) {
        std::filesystem::remove(secretFile, ignored);
        return result;
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, publicFile, renamed);
    if (renamed) {
        result.error = publicFile.string() + ": " + renamed.message();
        std::filesystem::remove(temporary, ignored);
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
    const auto secret = FromBase64<32>(*text);
    if (!secret) {
        return std::nullopt;
    }
    return KeyPair{*secret, PublicKeyOf(*secret)};
}

std::optional<std::vector<PublicKey>> ReadPublicKeys(const std::string& textOrFile) {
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
