/*
 * Counts live ReadOnlySettings objects across the process, so scopes may nest or overlap in
 * threads and the settings stay read-only until the last one ends. DecryptInMemory reads the
 * encrypted file with the same single key stream CryptFile uses, and writes nothing.
 */
#include "settings/ReadOnlySettings.h"

#include "settings/CryptFile.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <span>
#include <sstream>
#include <system_error>

namespace settings {
namespace {

std::atomic<int> readOnlyScopes{0};

} // namespace

ReadOnlySettings::ReadOnlySettings() {
    ++readOnlyScopes;
}

ReadOnlySettings::~ReadOnlySettings() {
    --readOnlyScopes;
}

bool SettingsAreReadOnly() {
    return readOnlyScopes.load() > 0;
}

std::optional<std::string> DecryptInMemory(const std::filesystem::path& encrypted) {
    std::error_code ignored;
    // An error while checking is treated as a missing file.
    if (!std::filesystem::exists(encrypted, ignored)) {
        return std::nullopt;
    }
    // Cleared so the error describes this open or read, with EIO when the stream set no errno.
    errno = 0;
    std::ifstream in(encrypted, std::ios::binary);
    std::ostringstream content;
    if (in) {
        content << in.rdbuf();
    }
    if (!in || in.bad()) {
        throw std::system_error(errno != 0 ? errno : EIO, std::generic_category(),
                                encrypted.string());
    }
    std::string bytes = std::move(content).str();
    // One key stream over the whole file, as CryptFile writes it.
    Rc4Transform(DeriveKey(kPassPhrase),
                 std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
    return bytes;
}

} // namespace settings
