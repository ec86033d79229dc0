// Signed releases: Ed25519 keys of the publisher, detached signatures over a control file's
// exact bytes, and SHA-256 digests of the released files. No Qt, so the command line, the
// engine and the companion updater share it.
//
// Text forms: a key or a signature is one line of base64 (RFC 4648, with padding); a digest is
// 64 lower-case hexadecimal digits.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selfupdate::signing {

using SecretKey = std::array<std::uint8_t, 32>;
using PublicKey = std::array<std::uint8_t, 32>;
using Signature = std::array<std::uint8_t, 64>;

struct KeyPair {
    SecretKey secret{};
    PublicKey publicKey{};
};

// A new key pair from the system's random source; nullopt when it cannot be read.
std::optional<KeyPair> GenerateKeyPair();
PublicKey PublicKeyOf(const SecretKey& secret);

Signature Sign(const KeyPair& keys, std::string_view message);
bool Verify(const PublicKey& key, std::string_view message, const Signature& signature);
// True when any of the accepted keys made the signature (two keys while a key is rotated).
bool VerifyWithAny(const std::vector<PublicKey>& keys, std::string_view message,
                   const Signature& signature);

std::string ToBase64(const std::uint8_t* data, std::size_t size);
template <std::size_t N>
std::string ToBase64(const std::array<std::uint8_t, N>& bytes) {
    return ToBase64(bytes.data(), N);
}
// Exactly N bytes of base64 (blanks around it ignored); nullopt for anything else.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> FromBase64(std::string_view text);

// Public keys separated by blanks or commas, as the build configuration and the command line
// give them; nullopt when any of them is not a key.
std::optional<std::vector<PublicKey>> ParsePublicKeys(std::string_view text);

// SHA-256 of a regular file, read in bounded blocks; nullopt when it cannot be read.
std::optional<std::string> Sha256OfFile(const std::filesystem::path& file);
std::string Sha256Hex(std::string_view bytes);

} // namespace selfupdate::signing
