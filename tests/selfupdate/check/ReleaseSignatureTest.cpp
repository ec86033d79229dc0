// Publisher signatures and release digests: the Ed25519 known answer, tampering of every kind
// refused, and the text forms of keys and signatures.
#include "selfupdate/check/ReleaseSignature.h"
#include "selfupdate/check/KeyFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace selfupdate::signing;

// Each byte comes from two hex digits parsed with std::stoi in base 16. Characters beyond the
// first 2N are ignored.
template <std::size_t N>
std::array<std::uint8_t, N> FromHex(std::string_view hex) {
    std::array<std::uint8_t, N> bytes{};
    for (std::size_t i = 0; i < N; ++i) {
        bytes[i] =
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
    }
    return bytes;
}

// RFC 8032, section 7.1, test 1: the empty message.
const auto kSecret =
    FromHex<32>("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
// This is the public key belonging to kSecret in the same test vector.
const auto kPublic =
    FromHex<32>("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
// The 64-byte signature is split over adjacent string literals that the compiler joins.
const auto kSignature = FromHex<64>("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901"
                                    "555fb8821590a33bacc61e39701cf9b46b"
                                    "d25bf5f0595bbe24655141438e7a100b");

// Ed25519 signing is deterministic, so the derived public key, the signature of the empty message,
// and its verification must all reproduce the published vector exactly.
TEST(ReleaseSignatureTest, Ed25519KnownAnswer) {
    EXPECT_EQ(PublicKeyOf(kSecret), kPublic);
    EXPECT_EQ(Sign(KeyPair{kSecret, kPublic}, ""), kSignature);
    EXPECT_TRUE(Verify(kPublic, "", kSignature));
}

TEST(ReleaseSignatureTest, TamperingIsRefused) {
    const auto keys = GenerateKeyPair();
    const auto other = GenerateKeyPair();
    ASSERT_TRUE(keys && other);
    const std::string message = "[update]\r\nnewversion=1.0.1.1\r\n";
    const Signature signature = Sign(*keys, message);
    EXPECT_TRUE(Verify(keys->publicKey, message, signature));

    std::string changed = message;
    // This flips the lowest bit of one message byte.
    changed[10] ^= 1;
    Signature flipped = signature;
    // This flips the top bit of one signature byte.
    flipped[5] ^= 0x80;
    EXPECT_FALSE(Verify(keys->publicKey, changed, signature)) << "a changed byte";
    EXPECT_FALSE(Verify(keys->publicKey, message, flipped)) << "a changed signature";
    EXPECT_FALSE(Verify(other->publicKey, message, signature)) << "another key";
    EXPECT_FALSE(Verify(keys->publicKey, message + "\r\n", signature)) << "bytes added";
    // VerifyWithAny accepts when any key in the list verifies the signature. The order of the keys
    // does not matter, and an empty list never verifies.
    EXPECT_TRUE(VerifyWithAny({other->publicKey, keys->publicKey}, message, signature))
        << "either key of a rotation";
    EXPECT_FALSE(VerifyWithAny({}, message, signature));
}

TEST(ReleaseSignatureTest, KeysAndSignaturesAsText) {
    const std::string text = ToBase64(kPublic);
    // Standard padded Base64 turns 32 bytes into 43 characters plus one '='.
    EXPECT_EQ(text, "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=");
    EXPECT_EQ(FromBase64<32>(text), kPublic);
    // Whitespace around the text is trimmed before decoding.
    EXPECT_EQ(FromBase64<32>("  " + text + "\n"), kPublic);
    EXPECT_EQ(FromBase64<64>(ToBase64(kSignature)), kSignature);
    // The refused cases are: empty, too short, one character missing, extra characters, and a
    // 64-byte value where 32 are wanted. The last string differs from text only in its final
    // character, which sets one of the two unused low bits that 43 characters carry beyond 256
    // bits, so non-canonical encodings are refused.
    const std::string notKeys[] = {"",
                                   "abc",
                                   text.substr(1),
                                   text + "AAAA",
                                   ToBase64(kSignature),
                                   "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURp="};
    for (const std::string& bad : notKeys) {
        EXPECT_FALSE(FromBase64<32>(bad)) << bad;
    }
    // PublicKeyOf applied to the public bytes gives a second, distinct key. The list is
    // comma-separated with optional spaces.
    const auto two = ParsePublicKeys(text + ", " + ToBase64(PublicKeyOf(kPublic)));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->size(), 2u);
    // An empty list parses to zero keys rather than failing.
    EXPECT_EQ(ParsePublicKeys("")->size(), 0u);
    // One unparsable token makes the whole list fail.
    EXPECT_FALSE(ParsePublicKeys(text + " nonsense"));
}

TEST(ReleaseSignatureTest, Sha256OfFilesAndBytes) {
    testing_support::TempFolder folder;
    testing_support::WriteBytes(folder / "abc", "abc");
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(Sha256Hex("abc"), abc);
    EXPECT_EQ(Sha256OfFile(folder / "abc"), abc);
    // 200000 bytes span many read chunks, so the file digest must match the one-pass digest of the
    // same bytes.
    testing_support::WriteBytes(folder / "big", std::string(200000, 'x'));
    EXPECT_EQ(Sha256OfFile(folder / "big"), Sha256Hex(std::string(200000, 'x')));
    ::mkfifo((folder / "fifo").c_str(), 0600);
    // A FIFO and a device are refused rather than read, and so is a missing file.
    EXPECT_FALSE(Sha256OfFile(folder / "fifo"));
    EXPECT_FALSE(Sha256OfFile("/dev/zero"));
    EXPECT_FALSE(Sha256OfFile(folder / "missing"));
}

// WriteNewKeyPair writes the secret file with mode 0600 and puts the Base64 public key, followed
// by a newline, in a .pub file beside it.
TEST(ReleaseSignatureTest, KeyFilesKeepTheSecretToTheirOwner) {
    testing_support::TempFolder folder;
    const auto keys = GenerateKeyPair();
    ASSERT_TRUE(keys);
    const auto secretFile = folder / "release.key";
    ASSERT_TRUE(WriteNewKeyPair(secretFile, *keys).ok);
    EXPECT_EQ(std::filesystem::status(secretFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(testing_support::ReadBytes(folder / "release.key.pub"),
              ToBase64(keys->publicKey) + "\n");

    const auto read = ReadSecretKeyFile(secretFile);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->secret, keys->secret);
    EXPECT_EQ(read->publicKey, keys->publicKey);

    const auto again = GenerateKeyPair();
    // Writing to an existing secret file is refused with a message, and the old key stays.
    const KeyFileResult refused = WriteNewKeyPair(secretFile, *again);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_EQ(ReadSecretKeyFile(secretFile)->secret, keys->secret) << "the old key is kept";

    // ReadPublicKeys accepts either a path to a .pub file or the Base64 text itself. A missing
    // path that is not valid key text fails.
    const auto fromFile = ReadPublicKeys((folder / "release.key.pub").string());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->front(), keys->publicKey);
    EXPECT_EQ(ReadPublicKeys(ToBase64(keys->publicKey))->front(), keys->publicKey);
    EXPECT_FALSE(ReadPublicKeys((folder / "missing.pub").string()));
}

} // namespace
