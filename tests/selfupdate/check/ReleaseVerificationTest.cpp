// What a program built with the publisher's key accepts: every kind of tampering and replay
// refused, a release signed with the key accepted.
#include "selfupdate/check/ReleaseVerification.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace selfupdate::signing;

// This builds a control file with CRLF line ends, a signed stamp, and no files.
std::string Control(std::string_view signedAt) {
    return "[update]\r\nnewversion=1.0.1.1\r\nsigned=" + std::string(signedAt) +
           "\r\n[files]\r\ncount=0\r\n";
}

// A case can serve bytes that differ from those signed. signatureServed false serves no signature,
// signedByPublisher false signs with the stranger's key, and an empty lastAccepted means no
// release has been accepted yet.
struct VerifyCase {
    const char* name;
    std::string bytes;       // the control file served
    std::string signedBytes; // what the signature was made over
    bool signatureServed;
    bool signedByPublisher;
    std::string lastAccepted;
    ReleaseVerdict expected;
};

TEST(ReleaseVerificationTest, ControlFileVerdicts) {
    const auto publisher = GenerateKeyPair();
    const auto stranger = GenerateKeyPair();
    ASSERT_TRUE(publisher && stranger);
    const std::string current = Control("2026-12-13T10:00:00Z");
    // The changed copy differs from what is signed in a single byte.
    std::string changed = current;
    changed[20] = '2'; // newversion=1.0.1.1 -> 2.0.1.1

    // A stamp equal to the last accepted one is accepted, while an earlier stamp is Replayed. A
    // missing or unparsable signed date gives MissingDate, and a changed byte or a foreign key
    // gives BadSignature.
    const VerifyCase cases[] = {
        {"signed release", current, current, true, true, "", ReleaseVerdict::Accepted},
        {"newer than the last", current, current, true, true, "2026-12-01T00:00:00Z",
         ReleaseVerdict::Accepted},
        {"the same release again", current, current, true, true, "2026-12-13T10:00:00Z",
         ReleaseVerdict::Accepted},
        {"a changed byte", changed, current, true, true, "", ReleaseVerdict::BadSignature},
        {"no signature served", current, current, false, true, "",
         ReleaseVerdict::MissingSignature},
        {"signed by another key", current, current, true, false, "", ReleaseVerdict::BadSignature},
        {"an older release replayed", current, current, true, true, "2026-12-14T00:00:00Z",
         ReleaseVerdict::Replayed},
        {"no signed date", "[update]\r\nnewversion=2\r\n", "[update]\r\nnewversion=2\r\n", true,
         true, "", ReleaseVerdict::MissingDate},
        {"a malformed signed date", Control("13/12/2026"), Control("13/12/2026"), true, true, "",
         ReleaseVerdict::MissingDate},
    };
    for (const auto& c : cases) {
        const KeyPair& signer = c.signedByPublisher ? *publisher : *stranger;
        // The signature is served as Base64 text with a trailing newline, as a downloaded
        // signature file would be.
        const std::optional<std::string> signature =
            c.signatureServed
                ? std::optional<std::string>(ToBase64(Sign(signer, c.signedBytes)) + "\n")
                : std::nullopt;
        const ControlFileCheck check =
            VerifyControlFile(c.bytes, signature, {publisher->publicKey}, c.lastAccepted);
        EXPECT_EQ(check.verdict, c.expected) << c.name;
    }
    // Text that does not decode as a signature counts as missing, not as a bad signature.
    const ControlFileCheck garbage =
        VerifyControlFile(current, std::string("not a signature"), {publisher->publicKey}, "");
    EXPECT_EQ(garbage.verdict, ReleaseVerdict::MissingSignature);
    // This signature has no trailing newline, and the publisher's key is second in the list.
    const ControlFileCheck accepted =
        VerifyControlFile(current, ToBase64(Sign(*publisher, current)),
                          {stranger->publicKey, publisher->publicKey}, "");
    EXPECT_EQ(accepted.verdict, ReleaseVerdict::Accepted) << "either key of a rotation";
    // On acceptance, signedAt returns the stamp read from the control file.
    EXPECT_EQ(accepted.signedAt, "2026-12-13T10:00:00Z");
}

// The hex digest comparison ignores case. An empty or truncated digest never matches, and a
// missing file fails.
TEST(ReleaseVerificationTest, FileDigests) {
    testing_support::TempFolder folder;
    testing_support::WriteBytes(folder / "app", "abc");
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    std::string upper = abc;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_TRUE(FileMatchesDigest(folder / "app", abc));
    EXPECT_TRUE(FileMatchesDigest(folder / "app", upper));
    EXPECT_FALSE(FileMatchesDigest(folder / "app", Sha256Hex("abd")));
    EXPECT_FALSE(FileMatchesDigest(folder / "app", ""));
    EXPECT_FALSE(FileMatchesDigest(folder / "app", abc.substr(1)));
    EXPECT_FALSE(FileMatchesDigest(folder / "missing", abc));
}

// An expiry is a moment like the signing date; one that cannot be read has passed (a release
// whose end nobody can tell is not installed), and a control file without one never expires.
TEST(ReleaseVerificationTest, Expiry) {
    // now is a fixed instant, and UtcStamp renders it in the same form as the control file's
    // stamps.
    const auto now = std::chrono::system_clock::from_time_t(1796378400); // 2026-12-04T10:00:00Z
    EXPECT_EQ(UtcStamp(now), "2026-12-04T10:00:00Z");
    // An expiry equal to now has not passed, while one a second earlier has. An unreadable or
    // empty expiry counts as passed, and no expires key means the release never expires.
    const struct {
        const char* expires; // nullptr: no expires key
        bool expired;
    } cases[] = {
        {nullptr, false},
        {"2026-12-04T10:00:01Z", false},
        {"2026-12-04T10:00:00Z", false},
        {"2026-12-04T09:59:59Z", true},
        {"2020-01-01T00:00:00Z", true},
        {"04/12/2030", true},
        {"", true},
    };
    for (const auto& c : cases) {
        // The expires line, when there is one, goes into the [update] section before [files].
        std::string control = "[update]\r\nnewversion=1.0.1.1\r\n";
        if (c.expires)
            control += "expires=" + std::string(c.expires) + "\r\n";
        control += "[files]\r\ncount=0\r\n";
        EXPECT_EQ(HasExpired(control, now), c.expired) << (c.expires ? c.expires : "(none)");
    }
}

} // namespace
