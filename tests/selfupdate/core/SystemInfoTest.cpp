/*
 * Checks the parts of system reporting that can be fed fixed input. WindowsVersionName maps a
 * platform, version numbers, a workstation flag, a service pack text and an optional kernel
 * version to a product name. PrettyNameFromOsRelease pulls PRETTY_NAME out of os-release text. A
 * last test calls the real host queries and expects the empty or not-found answers these tests
 * assume for the machine they run on.
 */
#include "selfupdate/core/SystemInfo.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using selfupdate::OsPlatform;
using selfupdate::WindowsVersionInfo;
using selfupdate::WindowsVersionName;

struct OsCase {
    OsPlatform platform;
    unsigned major;
    unsigned minor;
    bool workstation;
    const char* servicePack;
    // When set, the kernel version is passed beside the reported major and minor, as a separate
    // (major, minor) pair.
    std::optional<std::pair<unsigned, unsigned>> kernel;
    const char* name;
};

TEST(WindowsVersionNameTest, Table) {
    using K = std::pair<unsigned, unsigned>;
    // The service pack " A " gives 98 SE, while "A" and "" give plain 98. For NT 6.2 a kernel of
    // 6.2, 6.3 or 10.0 picks 8, 8.1 or 10, and any other kernel gives Unknown; without a kernel,
    // 6.2 to 6.4 map by minor alone. The workstation flag false picks the server names from 6.0
    // on.
    const OsCase cases[] = {
        {OsPlatform::Windows9x, 4, 0, true, "", {}, "Windows 95"},
        {OsPlatform::Windows9x, 4, 10, true, " A ", {}, "Windows 98 SE"},
        {OsPlatform::Windows9x, 4, 10, true, "A", {}, "Windows 98"},
        {OsPlatform::Windows9x, 4, 10, true, "", {}, "Windows 98"},
        {OsPlatform::Windows9x, 4, 90, true, "", {}, "Windows ME"},
        {OsPlatform::Windows9x, 5, 0, true, "", {}, "Unknown"},
        {OsPlatform::WindowsNT, 3, 51, true, "", {}, "Windows NT"},
        {OsPlatform::WindowsNT, 4, 0, false, "", {}, "Windows NT"},
        {OsPlatform::WindowsNT, 5, 0, true, "", {}, "Windows 2000"},
        {OsPlatform::WindowsNT, 5, 1, true, "", {}, "Windows XP"},
        {OsPlatform::WindowsNT, 5, 2, false, "", {}, "Windows 2003"},
        {OsPlatform::WindowsNT, 5, 3, true, "", {}, "Unknown"},
        {OsPlatform::WindowsNT, 6, 0, true, "", {}, "Windows Vista"},
        {OsPlatform::WindowsNT, 6, 0, false, "", {}, "Windows Server 2008"},
        {OsPlatform::WindowsNT, 6, 1, true, "", {}, "Windows 7"},
        {OsPlatform::WindowsNT, 6, 1, false, "", {}, "Windows Server 2008R2"},
        {OsPlatform::WindowsNT, 6, 2, true, "", K{6, 2}, "Windows 8"},
        {OsPlatform::WindowsNT, 6, 2, false, "", K{6, 2}, "Windows Server 2012"},
        {OsPlatform::WindowsNT, 6, 2, true, "", K{6, 3}, "Windows 8.1"},
        {OsPlatform::WindowsNT, 6, 2, false, "", K{6, 3}, "Windows Server 2012R2"},
        {OsPlatform::WindowsNT, 6, 2, true, "", K{10, 0}, "Windows 10"},
        {OsPlatform::WindowsNT, 6, 2, false, "", K{10, 0}, "Windows Server Preview"},
        {OsPlatform::WindowsNT, 6, 2, true, "", K{6, 4}, "Unknown"},
        {OsPlatform::WindowsNT, 6, 2, true, "", K{11, 0}, "Unknown"},
        {OsPlatform::WindowsNT, 6, 2, true, "", {}, "Windows 8"},
        {OsPlatform::WindowsNT, 6, 3, true, "", {}, "Windows 8.1"},
        {OsPlatform::WindowsNT, 6, 3, false, "", {}, "Windows Server 2012R2"},
        {OsPlatform::WindowsNT, 6, 4, true, "", {}, "Windows 10"},
        {OsPlatform::WindowsNT, 6, 4, false, "", {}, "Windows Server Preview"},
        {OsPlatform::WindowsNT, 6, 5, true, "", {}, "Unknown"},
        {OsPlatform::WindowsNT, 10, 0, true, "", {}, "Unknown"},
        {OsPlatform::Other, 6, 1, true, "", {}, "Unknown"},
    };
    for (const auto& c : cases) {
        // Built by position, so the order here must match the fields of WindowsVersionInfo.
        const WindowsVersionInfo info{c.platform, c.major, c.minor, c.workstation,
                                      QString::fromLatin1(c.servicePack)};
        EXPECT_EQ(WindowsVersionName(info, c.kernel), QString::fromLatin1(c.name))
            << c.major << "." << c.minor;
    }
}

// The value may be in double quotes, single quotes or none, and the quotes are removed. Text
// without PRETTY_NAME, or empty text, gives an empty name.
TEST(OsReleaseTest, PrettyName) {
    const std::pair<const char*, const char*> cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Single quoted'\n", "Single quoted"},
        {"PRETTY_NAME=Unquoted\n", "Unquoted"},
        {"NAME=x\n", ""},
        {"", ""},
    };
    for (const auto& [text, name] : cases) {
        EXPECT_EQ(selfupdate::PrettyNameFromOsRelease(QString::fromLatin1(text)),
                  QString::fromLatin1(name));
    }
}

TEST(SystemLinesTest, ThisSystem) {
    // Only non-emptiness is checked, since the text depends on the host.
    EXPECT_FALSE(selfupdate::GetOSVersion().isEmpty());
    EXPECT_EQ(selfupdate::GetIEVersion(), QStringLiteral("(not found)"));
    EXPECT_TRUE(selfupdate::GetIDE().isEmpty());
    EXPECT_TRUE(selfupdate::GetInstalledIDEs().isEmpty());
}

} // namespace
