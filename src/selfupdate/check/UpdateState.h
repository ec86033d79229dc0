// The local update state (last update date and time, replacement control-file address), kept
// in a small INI file in the user's configuration folder under the engine's key and section.
#pragma once

#include <QString>

namespace selfupdate {

struct TLastURLEntry;

// The own-state value naming the release that failed its self-test after an update and was
// rolled back; the engine does not offer that release again.
inline constexpr char kRefusedReleaseKey[] = "RefusedRelease";

// The section the engine keeps its own values in (the SFTP server's host key, the last signed
// release's date): the configured entry when it names a key and a section, else the program's
// "Software\Tessalune\Update" of the current user, so a program that keeps no update state of
// its own still has them.
TLastURLEntry OwnStateEntry(const TLastURLEntry& configured);

class UpdateState {
public:
    explicit UpdateState(const TLastURLEntry& entry);
    // The same state by its file and section, as the engine hands them to the companion
    // updater (which records a refused release there).
    UpdateState(QString fileName, QString section)
        : fileName_(std::move(fileName)), section_(std::move(section)) {}

    // The INI file: "tessalune-update.ini" in $XDG_CONFIG_HOME (~/.config) for the current
    // user, in the first folder of $XDG_CONFIG_DIRS (/etc/xdg) for the whole machine.
    const QString& fileName() const { return fileName_; }
    // The INI section: key and section joined by "\", as "Software\Tessalune\Update".
    const QString& sectionName() const { return section_; }

    QString read(const QString& name) const;
    // Rewrites the file with the value set; other sections and keys are kept.
    bool write(const QString& name, const QString& value);

private:
    QString fileName_;
    QString section_;
};

} // namespace selfupdate
