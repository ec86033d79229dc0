/*
 * Checks webupdate::ParseVersionText on dotted and comma-separated texts, covering wrapping, wrong
 * part counts, invalid parts and non-numbers. It also checks how VersionToText renders versions,
 * that they round-trip, and which words HasUnknownWord reports as unknown.
 */
#include "VersionText.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using webupdate::ParseVersionText;
using webupdate::VersionToText;

struct VersionCase {
    const char* text;
    std::uint32_t ms;
    std::uint32_t ls;
};

class ParseVersionTextTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ParseVersionTextTest, GivesBothWords) {
    const auto& c = GetParam();
    const version::tfvi v = ParseVersionText(QString::fromUtf8(c.text));
    EXPECT_EQ(v.versionms, c.ms) << c.text;
    EXPECT_EQ(v.versionls, c.ls) << c.text;
}

// A word of all ones, which both words of a default tfvi hold, as VersionToText(tfvi{}) below
// shows.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Worked cases: 70000 wraps to 70000 - 65536 = 4464 in the high half. In "1.2,3" the part "1.2" is
// invalid and reads as 0, giving ms = 0x00000003. Four parts of 65535 give kNone in both words,
// the same as the empty version.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseVersionTextTest,
    ::testing::Values(
        VersionCase{"2.6.5.1", 0x00020006u, 0x00050001u},
        VersionCase{"2,6,5,1", 0x00020006u, 0x00050001u}, VersionCase{"3", 0x00030000u, 0u},
        VersionCase{"70000.1", (4464u << 16) + 1u, 0u}, VersionCase{"1.2", 0x00010002u, 0u},
        VersionCase{"1.2.3", 0x00010002u, 0x00030000u},
        // A comma anywhere makes the comma the separator; the dots stay inside parts.
        VersionCase{"1.2,3", 0x00000003u, 0u},
        // Four parts with an invalid fourth, or more than four parts: versionls unknown.
        VersionCase{"1.2.3.4.5", 0x00010002u, kNone}, VersionCase{"1.2.3.x", 0x00010002u, kNone},
        VersionCase{"1.2.3.", 0x00010002u, kNone},
        VersionCase{"65535.65535.65535.65535", kNone, kNone},
        VersionCase{"65536.0.0.65537", 0u, 1u},
        // Invalid parts of two- and three-part texts read as 0.
        VersionCase{"1.x", 0x00010000u, 0u}, VersionCase{"a.b.c", 0u, 0u},
        VersionCase{" 1 . 2 ", 0x00010002u, 0u},
        // Not a number at all: the empty version.
        VersionCase{"", kNone, kNone}, VersionCase{"abc", kNone, kNone},
        VersionCase{"-1", kNone, kNone}, VersionCase{"99999999999999999999", 0xFFFF0000u, 0u}));

TEST(VersionToTextTest, RendersFourFieldsAndRoundTrips) {
    EXPECT_EQ(VersionToText(version::tfvi{}), QStringLiteral("65535.65535.65535.65535"));
    EXPECT_EQ(VersionToText(version::tfvi{0x00020006u, 0x00050001u}), QStringLiteral("2.6.5.1"));
    // 65535.0.1.65534 gives ms 0xFFFF0000 and ls 0x0001FFFE, neither of them all ones, so it reads
    // back as itself rather than as the empty version.
    for (const char* text : {"0.0.0.0", "1.2.3.4", "65535.0.1.65534"}) {
        EXPECT_EQ(VersionToText(ParseVersionText(QString::fromLatin1(text))),
                  QString::fromLatin1(text));
    }
}

TEST(VersionUnknownWordTest, EitherWordAllOnes) {
    // Five parts leave versionls all ones, and the empty text leaves both words all ones; "3" sets
    // neither word to all ones.
    EXPECT_TRUE(webupdate::HasUnknownWord(ParseVersionText(QStringLiteral("1.2.3.4.5"))));
    EXPECT_TRUE(webupdate::HasUnknownWord(ParseVersionText(QStringLiteral(""))));
    EXPECT_FALSE(webupdate::HasUnknownWord(ParseVersionText(QStringLiteral("3"))));
}

} // namespace
