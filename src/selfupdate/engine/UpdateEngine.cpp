// The engine's construction, status reports, log and prefix wiring, and the operations whose
// behaviour belongs to the update run (dialogs).
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/apply/KeptFiles.h"
#include "selfupdate/core/ControlFile.h"
#include "selfupdate/core/Prefixes.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/core/SystemInfo.h"
#include "selfupdate/core/UpdateLog.h"
#include "selfupdate/engine/PersonInterface.h"
#include "selfupdate/engine/UpdateOutcome.h"
#include "selfupdate/transport/Transport.h"

#include <QDateTime>

namespace selfupdate {

TUpdateEngine::TUpdateEngine(QObject* owner) : QObject(owner) {}

// An update begun and never handed over ends with the engine: its files go back, its folder
// goes.
TUpdateEngine::~TUpdateEngine() {
    try {
        EndUpdate();
    } catch (...) {
        // nothing may escape a destructor; the journal stays for the next start to finish
    }
}

void TUpdateEngine::SetLogFileName(const QString& name) {
    m_logFileName = name;
    SetProcessLogName(name);
}

void TUpdateEngine::AddToLog(const QString& s) const {
    selfupdate::AddToLog(s);
}

void TUpdateEngine::ReportStatus(int id, const QString& argument, int errorCode, int statusCode) {
    NoteFailure(FailureOfReport(id, errorCode));
    const QString message = StatusMessage(id, argument);
    if (Logging)
        AddToLog(StatusLogLine(QDateTime::currentDateTime(), id, message, statusCode, errorCode));
    if (OnStatus)
        OnStatus(this, message, statusCode, errorCode);
}

QString TUpdateEngine::ExpandPrefixes(const QString& text) {
    QString path = text;
    if (OnConvertPrefix)
        OnConvertPrefix(this, path);
    return selfupdate::ExpandPrefixes(path, [this](const QString& token) {
        QString folder;
        ConvertPrefix(token, folder);
        return folder;
    });
}

void TUpdateEngine::ConvertPrefix(const QString& prefix, QString& s) {
    s = selfupdate::ConvertPrefix(prefix, DefaultPrefixFolders(TemporaryFolder()));
}

ControlFile TUpdateEngine::OpenControlFile() {
    if (m_control && m_control->fileName() == m_controlFileName)
        return *m_control;
    DateTimeFormats formats;
    formats.dateFormat = DateFormat;
    formats.dateSeparator = DateSeparator;
    formats.timeFormat = TimeFormat;
    formats.timeSeparator = TimeSeparator;
    ControlFile file(m_controlFileName, formats);
    file.setPathExpander([this](const QString& text) { return ExpandPrefixes(text); });
    m_control = std::make_shared<const ControlFile>(file);
    return file;
}

QString TUpdateEngine::GetOSVersion() {
    return selfupdate::GetOSVersion();
}

QString TUpdateEngine::GetIDE() {
    return selfupdate::GetIDE();
}

QString TUpdateEngine::GetIEVersion() {
    return selfupdate::GetIEVersion();
}

QString TUpdateEngine::GetInstalledIDEs() {
    return selfupdate::GetInstalledIDEs();
}

void TUpdateEngine::DoSetAppParamBefore(QString& AppParams) {
    if (OnSetAppParamBefore)
        OnSetAppParamBefore(this, AppParams);
}

void TUpdateEngine::DoSetAppParamAfter(QString& AppParams) {
    if (OnSetAppParamAfter)
        OnSetAppParamAfter(this, AppParams);
}

void TUpdateEngine::CustomProcess(const QString& FileName) {
    if (OnFileDownloaded)
        OnFileDownloaded(this, FileName);
}

// The dialogs are the person's to show; without anyone to show them to, the caller goes on.
int TUpdateEngine::EULADialog(const QStringList& text) {
    return m_person ? m_person->ShowLicence(text) : 0;
}

int TUpdateEngine::WhatsNewDialog(const QStringList& text) {
    return m_person ? m_person->ShowWhatsNew(text) : 0;
}

void TUpdateEngine::RunUnpacking(const QString&, const QString&, bool, bool) {
    // Archives are unpacked by the update run; the engine itself never asks for it.
}

} // namespace selfupdate
