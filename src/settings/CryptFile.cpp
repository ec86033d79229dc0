/*
 * Encrypts and decrypts settings files with RC4. The pass phrase is hashed with SHA-1 and five
 * digest bytes become the key, so applying the same call twice gives back the input. CryptFile
 * runs the source through one key stream into a ReplacingFile, which takes the destination's name
 * only on Commit. Rc4Transform applies the same stream to a buffer in memory.
 */
#include "settings/CryptFile.h"

#include "placing/ReplacingFile.h"

#include <nettle/arcfour.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <vector>

namespace settings {

const std::u16string_view kPassPhrase = u"Wq7$Rm2,Tz9!Hb4;Xk8#Np3*Lv6+Fg5%Dy1.Sj0&Mc2^U";

namespace {

constexpr std::size_t kBlockSize = 512;
constexpr std::size_t kKeyBytesFromDigest = 5; // the provider's default 40-bit RC4 key

// Low byte first: u'A' (0x0041) gives 0x41, 0x00.
std::vector<std::uint8_t> Utf16LeBytes(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFFu));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

struct KeyStream {
    explicit KeyStream(const Rc4Key& key) { arcfour_set_key(&context, key.size(), key.data()); }
    void Apply(std::uint8_t* data, std::size_t size) { arcfour_crypt(&context, size, data, data); }
    arcfour_ctx context{};
};

std::system_error FileError(const std::filesystem::path& file) {
    // A stream failure can leave errno at zero; EIO is reported then, so the error always carries
    // a code.
    const int code = errno != 0 ? errno : EIO;
    return std::system_error(code, std::generic_category(), file.string());
}

} // namespace

Sha1Digest PassPhraseDigest(std::u16string_view passPhrase) {
    const auto bytes = Utf16LeBytes(passPhrase);
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, passPhrase.size(), bytes.data());
    Sha1Digest digest{};
    sha1_digest(&context, digest.size(), digest.data());
    return digest;
}

Rc4Key DeriveKey(std::u16string_view passPhrase) {
    const auto digest = PassPhraseDigest(passPhrase);
    Rc4Key key{};
    // Bytes 5 to 15 of the key keep the zeros from the value-initialisation above.
    std::copy_n(digest.begin(), kKeyBytesFromDigest, key.begin());
    return key;
}

void Rc4Transform(const Rc4Key& key, std::span<std::uint8_t> data) {
    KeyStream stream(key);
    stream.Apply(data.data(), data.size());
}

void CryptFile(const std::filesystem::path& source, const std::filesystem::path& destination,
               std::u16string_view passPhrase, bool /*encrypt*/, placing::Flush flush) {
    // Cleared so that FileError reports the error of this open or read, not one left over from
    // earlier.
    errno = 0;
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        throw FileError(source);
    }
    placing::ReplacingFile out(destination, placing::ModeReplacing(destination, 0666));
    // One stream serves the whole file, so the key stream continues across blocks and the output
    // does not depend on the block size.
    KeyStream stream(DeriveKey(passPhrase));
    std::array<char, kBlockSize> buffer{};
    // The last short read sets failbit and eofbit but still leaves its bytes in gcount; they are
    // processed before the loop ends. An empty source commits an empty file.
    while (in) {
        in.read(buffer.data(), buffer.size());
        const auto count = static_cast<std::size_t>(in.gcount());
        if (in.bad()) {
            throw FileError(source);
        }
        stream.Apply(reinterpret_cast<std::uint8_t*>(buffer.data()), count);
        out.Write(std::string_view(buffer.data(), count));
    }
    // Reached only when every block was written; any exception before this point skips Commit.
    out.Commit(flush);
}

} // namespace settings
