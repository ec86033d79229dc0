// The file list of the control file and its filtering against the local files; the version
// check needs both for unconditional updates.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/check/InstallationFiles.h"
#include "selfupdate/core/ControlFile.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/core/UpdateDateTime.h"
#include "selfupdate/transport/UrlText.h"

#include <QFileInfo>

namespace selfupdate {

// Rebuilds the file list from the control file's entries. The returned count is the control file's
// own, so entries skipped below still count, and the list may end up shorter than the number
// returned.
int TUpdateEngine::GetFileDetails() {
    m_fileList.Clear();
    const ControlFile control = OpenControlFile();
    const int count = control.fileCount();
    if (count > 0)
        ReportStatus(943, {}, 0, 3);
    for (const ControlFileEntry& entry : control.readFileEntries()) {
        // The program's settings belong to its person: no control file replaces them.
        if (IsProgramSettingsFile(URLtoFile(entry.url).toStdString()))
            continue;
        // Each kept entry is copied field by field without any check; ProcessFileDetails does the
        // filtering afterwards.
        TFileDescription& item = m_fileList.Add();
        item.URL = entry.url;
        item.LocalVersion = entry.localVersion;
        item.NewVersion = entry.newVersion;
        item.NewSize = entry.newSize;
        item.NewCheckSum = entry.newChecksum;
        item.NewCustomVer = entry.customVersion;
        item.NewDate = entry.date;
        item.NewTime = entry.time;
        item.Description = entry.descr;
        item.TargetDir = entry.targetDir;
        item.Compressed = entry.compressed;
        item.FileSize = entry.fileSize;
        item.Mandatory = entry.mandatory;
        item.Preselect = entry.preselect;
        item.Hidden = entry.hidden;
        item.Sha256 = entry.sha256;
    }
    return count;
}

int TUpdateEngine::ProcessFileDetails() {
    // These are the host's formats, needed to read each entry's NewDate and NewTime.
    DateTimeFormats formats;
    formats.dateFormat = DateFormat;
    formats.dateSeparator = DateSeparator;
    formats.timeFormat = TimeFormat;
    formats.timeSeparator = TimeSeparator;

    int i = 0;
    // Deleting at i moves the next item into i, so those branches continue without advancing. With
    // A, B, C and B dropped at i=1, C is examined next at i=1.
    while (i < m_fileList.Count()) {
        TFileDescription& item = m_fileList.Items(i);
        const QString shown = HideURLInLogFile ? FileNameOfUrl(item.URL) : item.URL;
        ReportStatus(StatusId::ProcessingFile,
                     shown + QLatin1Char('[') + item.LocalVersion + QStringLiteral(",nv=") +
                         item.NewVersion + QStringLiteral(",nd=") + item.NewDate +
                         QStringLiteral(",ns=") + QString::number(item.NewSize) +
                         QStringLiteral(",nc=") + QString::number(item.NewCheckSum) +
                         QLatin1Char(']'),
                     0, 0);
        // When an entry gives both a local path and a date, the date alone decides. If the local
        // file exists and was modified at or after that moment, the entry is dropped; otherwise it
        // stays, with no version, size or checksum test.
        if (!item.LocalVersion.isEmpty() && !item.NewDate.isEmpty()) {
            const QFileInfo local(item.LocalVersion);
            if (local.exists() &&
                local.lastModified() >= ParseUpdateDateTime(item.NewDate, item.NewTime, formats)) {
                m_fileList.Delete(i);
                continue;
            }
            ++i;
            continue;
        }
        // NeedsUpdate works on copies, and the local text it leaves is what the custom version
        // handler receives next.
        QString newVersion = item.NewVersion;
        QString localText = item.LocalVersion;
        if (!NeedsUpdate(newVersion, localText, item.NewSize, item.NewCheckSum)) {
            ReportStatus(StatusId::NoNewVersion, {}, 0, 0);
            m_fileList.Delete(i);
            continue;
        }
        // A custom version is judged only when a handler is set. The item counts as new unless the
        // handler clears isNew.
        if (OnFileVersionCheck && !item.NewCustomVer.isEmpty()) {
            bool isNew = true;
            OnFileVersionCheck(this, item.NewCustomVer, localText, isNew);
            if (!isNew) {
                m_fileList.Delete(i);
                continue;
            }
        }
        ++i;
    }

    // The handler gets the descriptions in list order and may blank them. A blanked entry leaves
    // the list unless it is mandatory, and entries is trimmed with it so the indices stay paired.
    // Items past a shortened entries list are kept.
    if (OnGetFileList) {
        QStringList entries;
        for (int k = 0; k < m_fileList.Count(); ++k)
            entries.append(m_fileList.Items(k).Description);
        OnGetFileList(this, entries);
        int k = 0;
        while (k < m_fileList.Count() && k < entries.size()) {
            if (entries[k].isEmpty() && !m_fileList.Items(k).Mandatory) {
                m_fileList.Delete(k);
                entries.removeAt(k);
                continue;
            }
            ++k;
        }
    }
    // An empty list gives -1. RunUpdateSteps then downloads nothing but still goes on to
    // UpdateActions.
    return m_fileList.Count() == 0 ? -1 : 0;
}

} // namespace selfupdate
