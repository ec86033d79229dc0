// Releases the companion updater rolled back after their self-test failed: the check does not
// offer such a release again until the control file announces another one.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/check/UpdateState.h"
#include "selfupdate/core/Checksums.h"
#include "selfupdate/core/ControlFile.h"

namespace selfupdate {

QString TUpdateEngine::AnnouncedRelease(const ControlFile& control) const {
    QStringList parts;
    for (const char* key : {"newversion", "newchecksum", "newsize", "date", "time"}) {
        const QString value = control.readText(QStringLiteral("update"), QLatin1String(key));
        if (!value.isEmpty())
            parts.append(QLatin1String(key) + QLatin1Char('=') + value);
    }
    // An unconditional release names nothing of itself: its control file stands for it.
    if (parts.isEmpty())
        parts.append(QStringLiteral("control=%1")
                         .arg(static_cast<std::uint32_t>(FileCRC32(m_controlFileName)), 8, 16,
                              QLatin1Char('0')));
    return parts.join(QStringLiteral("; "));
}

bool TUpdateEngine::IsRefusedRelease(const QString& release) const {
    if (release.isEmpty())
        return false;
    const UpdateState state(OwnStateEntry(LastURLEntry));
    return state.read(QLatin1String(kRefusedReleaseKey)) == release;
}

} // namespace selfupdate
