// The program's start-up and shutdown around the main window: the settings files in a
// given folder (the executable's folder in the real program), the application's title
// and visual style, and the main window whose destruction stores the settings again.
#pragma once

#include "settings/SettingsFiles.h"

#include <QString>
#include <filesystem>
#include <memory>

namespace ui {
class TdlgMainMenu;
}

namespace app {

inline const QString kMissingSettingsCaption = QStringLiteral("Atenção");
inline const QString kMissingSettingsText =
    QStringLiteral("O ficheiro 'controlo.ini' não foi encontrado no computador.\r"
                   "Serão usadas as definições por defeito.\r"
                   "O ficheiro será criado quando fechar o programa.\r"
                   "Por favor, não altere nem elimine o ficheiro!");
inline const QString kApplicationTitle = QStringLiteral("Tessalune");

class Startup {
public:
    explicit Startup(std::filesystem::path folder);

    const settings::SettingsPaths& paths() const { return paths_; }

    // Brings controlo.dat back from controlo.ini, or, when there is no controlo.ini,
    // warns that the defaults will be used. False when the warning was shown.
    bool RestoreSettings() const;

    // The application's title and visual style.
    static void PrepareApplication();

    // The information dialog (its creation reads its settings), then the main window,
    // whose creation reads the saved position, shows that dialog unless it is switched
    // off and destroys it; the window's destruction writes its position, encrypts
    // controlo.dat into controlo.ini and deletes controlo.dat.
    std::unique_ptr<ui::TdlgMainMenu> CreateMainWindow() const;

private:
    std::filesystem::path folder_;
    settings::SettingsPaths paths_;
};

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

// Start-up, the event loop and shutdown for a program that keeps its settings in
// `folder`; returns the process exit code.
int RunProgram(const std::filesystem::path& folder);

inline const QString kUpdateRunningText =
    QStringLiteral("Está a decorrer uma actualização do programa.\n"
                   "Volte a abrir o programa quando a actualização terminar.");
inline constexpr int kExitUpdateRunning = 3;

// Tells the person that an update is placing the program's files, so the program does not
// start now. Returns the program's exit status.
int TellUpdateRunning();

} // namespace app
