/*
 * Wraps nettle for Ed25519 keys, signatures and SHA-256 digests, with the base64 and hexadecimal
 * text forms. Secret keys come from getrandom, and public keys are always derived from them.
 * Decoding is strict: a text is accepted only at the exact length for N bytes and only in its
 * canonical spelling, so each key or signature has one text form.
 */
#include "selfupdate/check/ReleaseSignature.h"

#include "text/Blanks.h"

#include <nettle/base64.h>
#include <nettle/eddsa.h>
#include <nettle/sha2.h>

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace selfupdate::signing {
namespace {

// Two lower-case digits per byte, high nibble first: 0xA7 becomes "a7".
std::string Hex(const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        hex += kDigits[data[i] >> 4];
        hex += kDigits[data[i] & 0x0F];
    }
    return hex;
}

const std::uint8_t* Bytes(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

} // namespace

std::optional<KeyPair> GenerateKeyPair() {
    KeyPair keys;
    std::size_t filled = 0;
    // getrandom may fill less than asked, so the loop continues from the filled count. It retries
    // after EINTR and gives up on any other error or on a zero-length read.
    while (filled < keys.secret.size()) {
        const ssize_t got =
            ::getrandom(keys.secret.data() + filled, keys.secret.size() - filled, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(got);
    }
    keys.publicKey = PublicKeyOf(keys.secret);
    return keys;
}

PublicKey PublicKeyOf(const SecretKey& secret) {
    PublicKey key{};
    ed25519_sha512_public_key(key.data(), secret.data());
    return key;
}

// nettle also takes the public key; it must be the one derived from the secret, as GenerateKeyPair
// and ReadSecretKeyFile produce it.
Signature Sign(const KeyPair& keys, std::string_view message) {
    Signature signature{};
    ed25519_sha512_sign(keys.publicKey.data(), keys.secret.data(), message.size(), Bytes(message),
                        signature.data());
    return signature;
}

bool Verify(const PublicKey& key, std::string_view message, const Signature& signature) {
    // Only nettle's result 1 counts as valid.
    return ed25519_sha512_verify(key.data(), message.size(), Bytes(message), signature.data()) == 1;
}

bool VerifyWithAny(const std::vector<PublicKey>& keys, std::string_view message,
                   const Signature& signature) {
    for (const PublicKey& key : keys) {
        if (Verify(key, message, signature)) {
            return true;
        }
    }
    return false;
}

std::string ToBase64(const std::uint8_t* data, std::size_t size) {
    // The raw length includes padding: 32 bytes give 44 characters and 64 bytes give 88.
    std::string text(BASE64_ENCODE_RAW_LENGTH(size), '\0');
    base64_encode_raw(text.data(), size, data);
    return text;
}

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> FromBase64(std::string_view text) {
    text = text::TrimBlanks(text);
    // Checking the exact length first rejects truncated or extended text before decoding, for
    // example anything but 44 characters for a key.
    if (text.size() != BASE64_ENCODE_RAW_LENGTH(N)) {
        return std::nullopt;
    }
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    // The decoder's bound for 44 characters is 33 bytes, more than N, so the buffer is sized by
    // that bound and the decoded length must then be exactly N.
    std::array<std::uint8_t, BASE64_DECODE_LENGTH(BASE64_ENCODE_RAW_LENGTH(N))> decoded{};
    std::size_t length = decoded.size();
    if (base64_decode_update(&ctx, &length, decoded.data(), text.size(), text.data()) != 1 ||
        base64_decode_final(&ctx) != 1 || length != N) {
        return std::nullopt;
    }
    std::array<std::uint8_t, N> bytes{};
    std::copy_n(decoded.begin(), N, bytes.begin());
    // Only the canonical text of these bytes: no second spelling of one key or signature.
    if (ToBase64(bytes) != text) {
        return std::nullopt;
    }
    return bytes;
}

// The template is defined only in this file, so only these two sizes (keys and signatures) can be
// used elsewhere.
template std::optional<std::array<std::uint8_t, 32>> FromBase64<32>(std::string_view);
template std::optional<std::array<std::uint8_t, 64>> FromBase64<64>(std::string_view);

std::optional<std::vector<PublicKey>> ParsePublicKeys(std::string_view text) {
    std::vector<PublicKey> keys;
    std::size_t start = 0;
    // Any run of commas and blanks separates keys, and empty parts are skipped: "a, b" gives two
    // keys. Empty or blank-only text gives an empty vector, not nullopt.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(", \t\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view part = text.substr(start, end - start);
        if (!part.empty()) {
            const auto key = FromBase64<32>(part);
            if (!key) {
                return std::nullopt;
            }
            keys.push_back(*key);
        }
        start = end + 1;
    }
    return keys;
}

std::string Sha256Hex(std::string_view bytes) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), Bytes(bytes));
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&ctx, digest.size(), digest.data());
    return Hex(digest.data(), digest.size());
}

std::optional<std::string> Sha256OfFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    sha256_ctx ctx;
    sha256_init(&ctx);
    std::array<char, 65536> block{};
    // The last, short block fails the read but leaves gcount above zero, so it is still hashed.
    // bad() then separates a real read error from reaching the end of the file.
    while (in.read(block.data(), block.size()) || in.gcount() > 0) {
        sha256_update(&ctx, static_cast<std::size_t>(in.gcount()),
                      reinterpret_cast<const std::uint8_t*>(block.data()));
    }
    if (in.bad()) {
        return std::nullopt;
    }
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&ctx, digest.size(), digest.data());
    return Hex(digest.data(), digest.size());
}

} // namespace selfupdate::signing
