/*
 * Checks a release against the publisher's signature. VerifyControlFile decodes the detached
 * signature and verifies the control-file bytes with the given keys. Only after that does it parse
 * the INI text for its "signed" date and compare that with the last accepted date. Dates are kept
 * as fixed-width UTC text from ParseSignedDate or UtcStamp, so plain string comparison orders them
 * by time; the replay check and HasExpired both rely on this. FileMatchesDigest compares a
 * downloaded file's SHA-256 with the hexadecimal digest given in the signed file section.
 */
#include "selfupdate/check/ReleaseVerification.h"

#include "ini/IniFile.h"
#include "text/Blanks.h"

#include <cctype>
#include <ctime>

namespace selfupdate::signing {
namespace {

// Reads text[at] through text[at + count - 1] without bounds checks. ParseSignedDate tests for a
// length of 20 first, and the || chain stops there, so every index it passes is inside the text.
bool DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
    for (std::size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

} // namespace

std::optional<std::string> ParseSignedDate(std::string_view text) {
    text = text::TrimBlanks(text);
    // 2026-12-13T01:15:00Z
    if (text.size() != 20 || !DigitsAt(text, 0, 4) || text[4] != '-' || !DigitsAt(text, 5, 2) ||
        text[7] != '-' || !DigitsAt(text, 8, 2) || text[10] != 'T' || !DigitsAt(text, 11, 2) ||
        text[13] != ':' || !DigitsAt(text, 14, 2) || text[16] != ':' || !DigitsAt(text, 17, 2) ||
        text[19] != 'Z') {
        return std::nullopt;
    }
    return std::string(text);
}

std::string UtcStamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

bool HasExpired(std::string_view controlBytes, std::chrono::system_clock::time_point now) {
    const ini::IniFile control{std::string(controlBytes)};
    const auto value = control.Find("update", "expires");
    if (!value)
        return false;
    const auto expires = ParseSignedDate(*value);
    // An "expires" value that does not parse counts as expired. A readable one has expired once
    // the current stamp sorts after it: expires 2026-01-01T00:00:00Z against now
    // 2026-01-01T00:00:01Z gives true.
    return !expires || *expires < UtcStamp(now);
}

ControlFileCheck VerifyControlFile(std::string_view controlBytes,
                                   const std::optional<std::string>& signatureText,
                                   const std::vector<PublicKey>& keys,
                                   std::string_view lastAccepted) {
    ControlFileCheck check;
    // A missing signature file and text that FromBase64 cannot turn into 64 bytes both end as
    // MissingSignature.
    const auto signature = signatureText ? FromBase64<64>(*signatureText) : std::nullopt;
    if (!signature) {
        check.verdict = ReleaseVerdict::MissingSignature;
        return check;
    }
    if (!VerifyWithAny(keys, controlBytes, *signature)) {
        check.verdict = ReleaseVerdict::BadSignature;
        return check;
    }
    // Only now is anything in the file read: its bytes are the publisher's.
    const ini::IniFile control{std::string(controlBytes)};
    const auto value = control.Find("update", "signed");
    const auto signedAt = value ? ParseSignedDate(*value) : std::nullopt;
    if (!signedAt) {
        check.verdict = ReleaseVerdict::MissingDate;
        return check;
    }
    check.signedAt = *signedAt;
    const auto last = ParseSignedDate(lastAccepted);
    // Replayed only when the last date parses and this one is strictly earlier. An equal date is
    // accepted again, and an empty or malformed lastAccepted accepts any date.
    check.verdict = last && *signedAt < *last ? ReleaseVerdict::Replayed : ReleaseVerdict::Accepted;
    return check;
}

bool FileMatchesDigest(const std::filesystem::path& file, std::string_view expectedHex) {
    expectedHex = text::TrimBlanks(expectedHex);
    if (expectedHex.size() != 64) {
        return false;
    }
    const auto digest = Sha256OfFile(file);
    // Only the expected side is lowered, so upper-case digits in the control file still compare as
    // lower case. A file that Sha256OfFile cannot hash gives false.
    return digest && *digest == Lower(expectedHex);
}

const char* VerdictText(ReleaseVerdict verdict) {
    switch (verdict) {
    case ReleaseVerdict::Accepted:
        return "signature accepted";
    case ReleaseVerdict::MissingSignature:
        return "signature missing";
    case ReleaseVerdict::BadSignature:
        return "signature not made by the publisher's key";
    case ReleaseVerdict::MissingDate:
        return "signed date missing";
    case ReleaseVerdict::Replayed:
        return "release older than the one installed";
    case ReleaseVerdict::Expired:
        return "release expired";
    case ReleaseVerdict::Older:
        return "release older than the installed program";
    }
    return "";
}

} // namespace selfupdate::signing
