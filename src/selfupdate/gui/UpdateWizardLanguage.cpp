/*
 * Holds every text the update wizard shows, with English defaults set in the base constructor's
 * initializer list. The Portuguese subclass lets the base constructor run first and then
 * overwrites each field in its own body. Assign copies the texts from another instance field by
 * field. The QObject owner only sets the Qt parent; Assign leaves it unchanged. Adding a text
 * therefore takes four edits: the header, the English initializer, Assign and the Portuguese
 * constructor, or the new field silently keeps its English default.
 */
#include "selfupdate/gui/UpdateWizardLanguage.h"

namespace selfupdate {

// The initializers run in the header's declaration order, so the English texts are in place before
// any subclass body runs. WhatsNewPopup and LicensePopup start with the same caption.
TUpdateWizardLanguage::TUpdateWizardLanguage(QObject* owner)
    : QObject(owner), Welcome(QStringLiteral(
                          "Press start to start checking for available application updates ...")),
      StartButton(QStringLiteral("Start")), NextButton(QStringLiteral("Next")),
      ExitButton(QStringLiteral("Exit")), CancelButton(QStringLiteral("Cancel")),
      RestartButton(QStringLiteral("Restart")), GetUpdateButton(QStringLiteral("Get update")),
      NewVersionFound(QStringLiteral("New version found")),
      NewVersion(QStringLiteral("New version")),
      NoNewVersionAvail(QStringLiteral("No new version available.")),
      NewVersionAvail(QStringLiteral("New version available.")),
      CurrentVersion(QStringLiteral("Current version")),
      NoFilesFound(QStringLiteral("No files found for update")),
      NoUpdateOnServer(QStringLiteral("No update found on server ...")),
      CannotConnect(QStringLiteral("Could not connect to update server or")),
      WhatsNew(QStringLiteral("What's new")), License(QStringLiteral("License agreement")),
      AcceptLicense(QStringLiteral("I accept")),
      NotAcceptLicense(QStringLiteral("I do not accept")),
      ComponentsAvail(QStringLiteral("Available application components")),
      DownloadingFiles(QStringLiteral("Downloading files")),
      CurrentProgress(QStringLiteral("Current file progress")),
      TotalProgress(QStringLiteral("Total file progress")),
      UpdateComplete(QStringLiteral("Update completed ...")),
      RestartInfo(QStringLiteral("Press restart to start the updated application.")),
      FailedDownload(QStringLiteral("Failed to download updates")),
      WhatsNewPopup(QStringLiteral("View in Notepad")),
      LicensePopup(QStringLiteral("View in Notepad")),
      CannotWriteFolder(QStringLiteral(
          "The program's folder cannot be written to, so it is not possible to update the "
          "program. Ask whoever installed it to install the new version.")) {}

// Copies only the QString fields. The QObject side is left alone: parent, object name and children
// do not change. Assigning an instance to itself is harmless because each QString assignment
// handles self-assignment. A field missing from this list keeps the target's old text, so the list
// must match the header's fields.
void TUpdateWizardLanguage::Assign(const TUpdateWizardLanguage& source) {
    Welcome = source.Welcome;
    StartButton = source.StartButton;
    NextButton = source.NextButton;
    ExitButton = source.ExitButton;
    CancelButton = source.CancelButton;
    RestartButton = source.RestartButton;
    GetUpdateButton = source.GetUpdateButton;
    NewVersionFound = source.NewVersionFound;
    NewVersion = source.NewVersion;
    NoNewVersionAvail = source.NoNewVersionAvail;
    NewVersionAvail = source.NewVersionAvail;
    CurrentVersion = source.CurrentVersion;
    NoFilesFound = source.NoFilesFound;
    NoUpdateOnServer = source.NoUpdateOnServer;
    CannotConnect = source.CannotConnect;
    WhatsNew = source.WhatsNew;
    License = source.License;
    AcceptLicense = source.AcceptLicense;
    NotAcceptLicense = source.NotAcceptLicense;
    ComponentsAvail = source.ComponentsAvail;
    DownloadingFiles = source.DownloadingFiles;
    CurrentProgress = source.CurrentProgress;
    TotalProgress = source.TotalProgress;
    UpdateComplete = source.UpdateComplete;
    RestartInfo = source.RestartInfo;
    FailedDownload = source.FailedDownload;
    WhatsNewPopup = source.WhatsNewPopup;
    LicensePopup = source.LicensePopup;
    CannotWriteFolder = source.CannotWriteFolder;
}

// The base constructor has already filled in the English texts. Each assignment below replaces one
// of them, and any field this body skips would stay in English.
TUpdateWizardPortuguese::TUpdateWizardPortuguese(QObject* owner) : TUpdateWizardLanguage(owner) {
    Welcome = QStringLiteral("Clique em «Iniciar» para verificar se há novas actualizações...");
    StartButton = QStringLiteral("Iniciar");
    NextButton = QStringLiteral("Próximo");
    ExitButton = QStringLiteral("Sair");
    CancelButton = QStringLiteral("Cancelar");
    RestartButton = QStringLiteral("Reiniciar");
    GetUpdateButton = QStringLiteral("Obter actualização");
    NewVersionFound = QStringLiteral("Nova versão encontrada");
    NewVersion = QStringLiteral("Nova versão");
    NoNewVersionAvail = QStringLiteral("Não há novas versões disponíveis.");
    NewVersionAvail = QStringLiteral("Nova versão disponível.");
    CurrentVersion = QStringLiteral("Versão actual");
    NoFilesFound = QStringLiteral("Nenhum ficheiro encontrado para a actualização");
    NoUpdateOnServer = QStringLiteral("Nenhuma actualização encontrada no servidor...");
    CannotConnect = QStringLiteral("Não foi possível ligar ao servidor de actualização ou");
    WhatsNew = QStringLiteral("O que há de novo");
    License = QStringLiteral("Contrato de licença");
    AcceptLicense = QStringLiteral("Aceito");
    NotAcceptLicense = QStringLiteral("Não aceito");
    ComponentsAvail = QStringLiteral("Componentes da aplicação disponíveis");
    DownloadingFiles = QStringLiteral("A transferir os ficheiros");
    CurrentProgress = QStringLiteral("Progresso do ficheiro actual");
    TotalProgress = QStringLiteral("Progresso total");
    UpdateComplete = QStringLiteral("Actualização concluída...");
    RestartInfo = QStringLiteral("Clique em «Reiniciar» para iniciar a aplicação actualizada.");
    FailedDownload = QStringLiteral("Falha na transferência da actualização");
    // Both popup captions get the same Portuguese text, just as they share the same English one.
    WhatsNewPopup = QStringLiteral("Ver num editor de texto");
    LicensePopup = QStringLiteral("Ver num editor de texto");
    // Two adjacent literals join at compile time into one sentence, so the message is a single
    // string.
    CannotWriteFolder = QStringLiteral(
        "A pasta do programa não permite escrita: não é possível actualizar o programa. "
        "Peça a quem o instalou que instale a nova versão.");
}

} // namespace selfupdate
