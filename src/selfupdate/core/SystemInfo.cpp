/*
 * Turns Windows version numbers into product names and reads this system's name from os-release
 * files, for the environment lines of an update run. WindowsVersionName dispatches on the reported
 * platform to the 9x or NT table. The NT table hands the 6.2-and-later names to ModernNtName,
 * which picks a desktop or server name by the workstation flag. GetOSVersion reads each os-release
 * file through ReadSmallTextFile and PrettyNameFromOsRelease, and falls back to Qt's product name.
 * The browser and development-tool queries return fixed values.
 */
#include "selfupdate/core/SystemInfo.h"

#include <QFile>
#include <QStringList>
#include <QSysInfo>

namespace selfupdate {
namespace {

// Only 4.0, 4.10 and 4.90 are named. The second character of the service-pack text tells 98 from
// 98 SE, so " A" gives "Windows 98 SE", while "A" alone is too short and gives "Windows 98".
QString Windows9xName(const WindowsVersionInfo& v) {
    if (v.major == 4 && v.minor == 0) {
        return QStringLiteral("Windows 95");
    }
    if (v.major == 4 && v.minor == 10) {
        const bool secondEdition =
            v.servicePack.size() >= 2 && v.servicePack[1] == QLatin1Char('A');
        return secondEdition ? QStringLiteral("Windows 98 SE") : QStringLiteral("Windows 98");
    }
    if (v.major == 4 && v.minor == 90) {
        return QStringLiteral("Windows ME");
    }
    return QStringLiteral("Unknown");
}

QString Pick(bool workstation, const char* desktop, const char* server) {
    return QString::fromLatin1(workstation ? desktop : server);
}

// The names of 6.2 and later, where the reported and the true version may differ.
QString ModernNtName(unsigned major, unsigned minor, bool workstation) {
    if (major == 6 && minor == 2) {
        return Pick(workstation, "Windows 8", "Windows Server 2012");
    }
    if (major == 6 && minor == 3) {
        return Pick(workstation, "Windows 8.1", "Windows Server 2012R2");
    }
    if ((major == 6 && minor == 4) || (major == 10 && minor == 0)) {
        return Pick(workstation, "Windows 10", "Windows Server Preview");
    }
    return QStringLiteral("Unknown");
}

QString WindowsNtName(const WindowsVersionInfo& v,
                      std::optional<std::pair<unsigned, unsigned>> trueKernel) {
    // Every NT version up to major 4, 3.x included, is simply "Windows NT", whatever its minor
    // number.
    if (v.major <= 4) {
        return QStringLiteral("Windows NT");
    }
    if (v.major == 5) {
        switch (v.minor) {
        case 0:
            return QStringLiteral("Windows 2000");
        case 1:
            return QStringLiteral("Windows XP");
        case 2:
            return QStringLiteral("Windows 2003");
        default:
            return QStringLiteral("Unknown");
        }
    }
    if (v.major == 6 && v.minor == 0) {
        return Pick(v.workstation, "Windows Vista", "Windows Server 2008");
    }
    if (v.major == 6 && v.minor == 1) {
        return Pick(v.workstation, "Windows 7", "Windows Server 2008R2");
    }
    // A reported 6.2 is resolved with the true kernel version when one is given: 10.0 on a
    // workstation gives "Windows 10", and 6.3 on a server gives "Windows Server 2012R2". Without
    // it, the 6.2 names are used.
    if (v.major == 6 && v.minor == 2) {
        if (!trueKernel) {
            return ModernNtName(6, 2, v.workstation);
        }
        const auto [major, minor] = *trueKernel;
        if (major == 6 && minor == 4) {
            return QStringLiteral("Unknown"); // only 6.2, 6.3 and 10.0 are known here
        }
        return ModernNtName(major, minor, v.workstation);
    }
    // A reported 6.3 or 6.4 is taken as it stands, so a reported 6.4 names Windows 10 or the
    // server preview.
    if (v.major == 6 && (v.minor == 3 || v.minor == 4)) {
        return ModernNtName(6, v.minor, v.workstation);
    }
    return QStringLiteral("Unknown");
}

// Reads at most the first 64 KiB as UTF-8. A file that cannot be opened gives the empty text,
// which yields no PRETTY_NAME, so GetOSVersion moves on.
QString ReadSmallTextFile(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.read(64 * 1024));
}

} // namespace

QString WindowsVersionName(const WindowsVersionInfo& reported,
                           std::optional<std::pair<unsigned, unsigned>> trueKernel) {
    switch (reported.platform) {
    case OsPlatform::Windows9x:
        return Windows9xName(reported);
    case OsPlatform::WindowsNT:
        return WindowsNtName(reported, trueKernel);
    case OsPlatform::Other:
        break;
    }
    return QStringLiteral("Unknown");
}

// Only the first PRETTY_NAME line counts; the 12 characters skipped are the key and its equals
// sign. Outer quotes are removed only when both ends carry the same quote character, so
// PRETTY_NAME="My OS 1" gives My OS 1, while a lone leading quote stays.
QString PrettyNameFromOsRelease(const QString& osReleaseText) {
    const QStringList lines = osReleaseText.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (!line.startsWith(QLatin1String("PRETTY_NAME="))) {
            continue;
        }
        QString value = line.mid(12).trimmed();
        if (value.size() >= 2 &&
            (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front()) {
            value = value.mid(1, value.size() - 2);
        }
        // Escaped double quotes are unescaped after the outer quotes are removed, so an inner \"
        // keeps its quote.
        value.replace(QLatin1String("\\\""), QLatin1String("\""));
        return value;
    }
    return {};
}

QString GetOSVersion() {
    // The /etc file is tried before the /usr/lib one. A missing file, or one without a non-empty
    // PRETTY_NAME, moves on to the next.
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        const QString name = PrettyNameFromOsRelease(ReadSmallTextFile(QString::fromLatin1(file)));
        if (!name.isEmpty()) {
            return name;
        }
    }
    // This fallback is used only when neither file gives a name; an empty product name becomes
    // "Unknown".
    const QString product = QSysInfo::prettyProductName();
    return product.isEmpty() ? QStringLiteral("Unknown") : product;
}

QString GetIEVersion() {
    return QStringLiteral("(not found)");
}

QString GetIDE() {
    return {};
}

QString GetInstalledIDEs() {
    return {};
}

} // namespace selfupdate
