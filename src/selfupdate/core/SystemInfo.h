// The environment lines of an update run: operating system, browser and development tools.
#pragma once

#include <QString>
#include <optional>

namespace selfupdate {

enum class OsPlatform { Windows9x, WindowsNT, Other };

// The version information Windows reports.
struct WindowsVersionInfo {
    OsPlatform platform = OsPlatform::Other;
    unsigned major = 0;
    unsigned minor = 0;
    bool workstation = true; // product type workstation (else a server)
    QString servicePack;     // the service-pack text ("A" as second character: 98 SE)
};

// The Windows name for reported version information. A reported 6.2 (what older systems
// say for anything newer) is resolved with trueKernel (major, minor), when given; "Unknown"
// for anything not in the table.
QString WindowsVersionName(const WindowsVersionInfo& reported,
                           std::optional<std::pair<unsigned, unsigned>> trueKernel = {});

// PRETTY_NAME from the contents of an os-release file (quotes removed), or empty.
QString PrettyNameFromOsRelease(const QString& osReleaseText);

// This system's name: on Windows the table above; elsewhere PRETTY_NAME of /etc/os-release
// (or /usr/lib/os-release), else the system's product name, else "Unknown".
QString GetOSVersion();
// "(not found)" on systems without that browser.
QString GetIEVersion();
// Both empty: no development tools are reported.
QString GetIDE();
QString GetInstalledIDEs();

} // namespace selfupdate
