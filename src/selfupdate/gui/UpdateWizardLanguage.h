// The texts of the update wizard's window. TUpdateWizardLanguage holds the built-in English
// texts; TUpdateWizardPortuguese starts with the program's Portuguese ones.
#pragma once

#include <QObject>
#include <QString>

namespace selfupdate {

class TUpdateWizardLanguage : public QObject {
    Q_OBJECT

public:
    explicit TUpdateWizardLanguage(QObject* owner = nullptr);

    // Copies all the texts.
    void Assign(const TUpdateWizardLanguage& source);

    QString Welcome;
    QString StartButton;
    QString NextButton;
    QString ExitButton;
    QString CancelButton;
    QString RestartButton;
    QString GetUpdateButton;
    QString NewVersionFound;
    QString NewVersion;
    QString NoNewVersionAvail;
    QString NewVersionAvail;
    QString CurrentVersion;
    QString NoFilesFound;
    QString NoUpdateOnServer;
    QString CannotConnect;
    QString WhatsNew;
    QString License;
    QString AcceptLicense;
    QString NotAcceptLicense;
    QString ComponentsAvail;
    QString DownloadingFiles;
    QString CurrentProgress;
    QString TotalProgress;
    QString UpdateComplete;
    QString RestartInfo;
    QString FailedDownload;
    QString WhatsNewPopup;
    QString LicensePopup;
    // Told instead of starting an update that could not place its files.
    QString CannotWriteFolder;
};

class TUpdateWizardPortuguese : public TUpdateWizardLanguage {
    Q_OBJECT

public:
    explicit TUpdateWizardPortuguese(QObject* owner = nullptr);
};

} // namespace selfupdate
