// The checks a program built with the publisher's key makes on a release: the control file's
// signature, its "signed" date against the last one accepted (no replay of an older release),
// and each downloaded file's digest.
#pragma once

#include "selfupdate/check/ReleaseSignature.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selfupdate::signing {

enum class ReleaseVerdict {
    Accepted,
    MissingSignature, // no signature file, or one that is not a signature
    BadSignature,     // made by no accepted key, or over other bytes
    MissingDate,      // a signed control file without its "signed" date
    Replayed,         // signed before the release accepted last
    Expired,          // served after the moment its control file gives as its end
    Older,            // a lower version than the installed program's version record
};

struct ControlFileCheck {
    ReleaseVerdict verdict = ReleaseVerdict::BadSignature;
    std::string signedAt; // the control file's "signed" date when it was read
};

// The "signed" date of a control file: UTC, "YYYY-MM-DDTHH:MM:SSZ", so that text order is time
// order.
std::optional<std::string> ParseSignedDate(std::string_view text);

// `when` as a "signed" date: "YYYY-MM-DDTHH:MM:SSZ" in UTC.
std::string UtcStamp(std::chrono::system_clock::time_point when);

// The "expires" moment of a control file's update section (written like "signed"): a server
// that keeps serving a release past it has stopped, and its release is not installed. A control
// file without one never expires; one that cannot be read has expired.
bool HasExpired(std::string_view controlBytes, std::chrono::system_clock::time_point now);

// `signatureText`: the detached signature file's content, when it could be fetched.
// `lastAccepted`: the "signed" date of the last release accepted on this machine (empty: none).
ControlFileCheck VerifyControlFile(std::string_view controlBytes,
                                   const std::optional<std::string>& signatureText,
                                   const std::vector<PublicKey>& keys,
                                   std::string_view lastAccepted);

// Whether the file has the digest its signed file section gives (64 hexadecimal digits, either
// case); a missing or malformed digest never matches.
bool FileMatchesDigest(const std::filesystem::path& file, std::string_view expectedHex);

// The words of a verdict for the report line and the log.
const char* VerdictText(ReleaseVerdict verdict);

} // namespace selfupdate::signing
