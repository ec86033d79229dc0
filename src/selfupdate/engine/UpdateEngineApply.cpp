// Downloading the file list and placing each downloaded file: the prompting modes, the host's
// last word on each address, target folders, and the post-download steps of each file.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/apply/PostDownload.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/download/TempFiles.h"
#include "selfupdate/engine/PersonInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace selfupdate {

namespace {

const QString kConfirmCaption = QStringLiteral("Confirmação");

} // namespace

// A threaded update runs unattended (its worker may not open windows): it downloads as with
// wuuSilent. Without a person nobody can say yes.
bool TUpdateEngine::AskDownload(const QString& question) {
    if (m_threaded)
        return true;
    return m_person && m_person->AskYesNo(kConfirmCaption, question);
}

int TUpdateEngine::GetFileUpdates() {
    TUpdateUpdate mode = UpdateUpdate;
    int result = 0;
    for (int i = 0; i < m_fileList.Count(); ++i) {
        const TFileDescription& item = m_fileList.Items(i);
        const QString name = URLtoFile(item.URL);
        if (mode == wuuPromptAll && !AskDownload(StatusMessage(909, {}) + name))
            continue;
        if (mode == wuuPromptOnce && !AskDownload(StatusMessage(910, {})))
            break;

        QString url = item.URL;
        m_fileList.ActiveItem = i;
        if (OnBeforeFileDownload)
            OnBeforeFileDownload(this, i + 1, item.Description, url);
        if (!item.TargetDir.isEmpty() && !QFileInfo(item.TargetDir).isDir())
            QDir().mkpath(item.TargetDir);
        const QString folder =
            UseWinTempDir ? WinTempDir()
                          : WithTrailingSeparator(item.TargetDir.isEmpty() ? QDir::currentPath()
                                                                           : item.TargetDir);

        if (m_person)
            m_person->ShowProgressWindow(true);
        const bool fetched = URLGetFile(HintConnect(), url, folder, false);
        if (m_person)
            m_person->ShowProgressWindow(false);
        if (!fetched) {
            ReportStatus(StatusId::CannotDownloadFile, url, 9, 2);
            m_appClose = false;
            result = -1;
        } else {
            PlaceDownloadedFile(item, name, folder);
        }
        if (mode == wuuPromptOnce)
            mode = wuuSilent;
        // A cancelled run stops here; every further transfer would only be cancelled in turn.
        if (m_cancelled)
            break;
    }
    return result;
}

// The post-download steps run on the item's own name. A host that pointed the address at a
// file of another name gets that file under the item's name, so the steps find it.
void TUpdateEngine::PlaceDownloadedFile(const TFileDescription& item, const QString& name,
                                        const QString& folder) {
    const QString expected = folder + name;
    if (!m_lastPlaced.isEmpty() && m_lastPlaced != expected && QFileInfo::exists(m_lastPlaced)) {
        QFile::remove(expected);
        if (!QFile::rename(m_lastPlaced, expected))
            AddToLog(UnableToRenameLine(m_lastPlaced, expected));
    }
    apply::PostDownloadSettings settings;
    settings.appComps = m_appComps;
    settings.useWinTempDir = UseWinTempDir;
    settings.extractCab = ExtractCAB;
    settings.extractZip = ExtractZIP;
    settings.applyPatch = ApplyPatch;
    settings.keepIntermediateFiles = KeepIntermediateFiles;
    const apply::PostDownloadResult placed = apply::ProcessDownloadedFile(
        {name, folder, item.TargetDir, item.LocalVersion, item.Compressed}, settings,
        QDir::currentPath());
    if (placed.applicationComponent)
        m_appCompsIncluded = true;
    for (const apply::StatusReport& report : placed.reports)
        ReportStatus(report.id, report.argument, report.errorCode, report.statusCode);
    for (const QString& line : placed.logLines)
        AddToLog(line);
    // The patch program is not part of this program: a pending patch stays as it is.
}

} // namespace selfupdate
