#include "selfupdate/core/VersionText.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using selfupdate::ParseVersionText;
using selfupdate::VersionToText;

struct VersionCase {
    const char* text;
    std::uint32_t ms;
    std::uint32_t ls;
};

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

TEST(ParseVersionTextTest, GivesBothWords) {
    const VersionCase cases[] = {
        {"2.6.5.1", 0x00020006u, 0x00050001u},
        {"2,6,5,1", 0x00020006u, 0x00050001u},
        {"3", 0x00030000u, 0u},
        {"70000.1", (4464u << 16) + 1u, 0u},
        {"1.2", 0x00010002u, 0u},
        {"1.2.3", 0x00010002u, 0x00030000u},
        // A comma anywhere makes the comma the separator; the dots stay inside parts.
        {"1.2,3", 0x00000003u, 0u},
        // Four parts with an invalid fourth, or more than four parts: versionls unknown.
        {"1.2.3.4.5", 0x00010002u, kNone},
        {"1.2.3.x", 0x00010002u, kNone},
        {"1.2.3.", 0x00010002u, kNone},
        {"65535.65535.65535.65535", kNone, kNone},
        {"65536.0.0.65537", 0u, 1u},
        // Invalid parts of two- and three-part texts read as 0.
        {"1.x", 0x00010000u, 0u},
        {"a.b.c", 0u, 0u},
        {" 1 . 2 ", 0x00010002u, 0u},
        // Not a number at all: the empty version.
        {"", kNone, kNone},
        {"abc", kNone, kNone},
        {"-1", kNone, kNone},
        {"99999999999999999999", 0xFFFF0000u, 0u}};
    for (const auto& c : cases) {
        const version::tfvi v = ParseVersionText(QString::fromUtf8(c.text));
        EXPECT_EQ(v.versionms, c.ms) << c.text;
        EXPECT_EQ(v.versionls, c.ls) << c.text;
    }
}

TEST(VersionToTextTest, RendersFourFieldsAndRoundTrips) {
    EXPECT_EQ(VersionToText(version::tfvi{}), QStringLiteral("65535.65535.65535.65535"));
    EXPECT_EQ(VersionToText(version::tfvi{0x00020006u, 0x00050001u}), QStringLiteral("2.6.5.1"));
    for (const char* text : {"0.0.0.0", "1.2.3.4", "65535.0.1.65534"}) {
        EXPECT_EQ(VersionToText(ParseVersionText(QString::fromLatin1(text))),
                  QString::fromLatin1(text));
    }
}

TEST(VersionUnknownWordTest, EitherWordAllOnes) {
    EXPECT_TRUE(selfupdate::HasUnknownWord(ParseVersionText(QStringLiteral("1.2.3.4.5"))));
    EXPECT_TRUE(selfupdate::HasUnknownWord(ParseVersionText(QStringLiteral(""))));
    EXPECT_FALSE(selfupdate::HasUnknownWord(ParseVersionText(QStringLiteral("3"))));
}

} // namespace
