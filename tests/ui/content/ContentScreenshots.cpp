// Renders every page's formula pane and side panel, and both dialogs, to PNG files for a
// look by eye: accents, fonts, nothing clipped. Usage: tessalune-content-shots FOLDER
#include "ui/content/ContentPages.h"
#include "ui/content/ContentResources.h"
#include "ui/content/FormulaLinks.h"
#include "ui/content/WebAddresses.h"
#include "ui/content/uDlgAbout.h"
#include "ui/content/uDlgInformation.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Short page names indexed by page number, 0 to 5, used in the output file names.
const char* const kPageNames[] = {"BI", "CC", "IBAN", "NIF", "NISS", "NUIPC"};

// The widget is shown and pending events are processed, so layout and painting are done before
// grab. It prints "wrote" or "FAILED" with the path and returns whether the PNG was saved.
bool Save(QWidget& widget, const QDir& folder, const QString& name) {
    widget.show();
    QApplication::processEvents();
    const QString file = folder.filePath(name + QStringLiteral(".png"));
    const bool saved = widget.grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(file));
    return saved;
}

// The pane is parented to the window, so Qt deletes it with the window. Its own link following is
// off, and the background is set through the Base palette role.
QTextBrowser* Pane(QWidget* parent, const QColor& background) {
    auto* pane = new QTextBrowser(parent);
    pane->setOpenLinks(false);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Base, background);
    pane->setPalette(palette);
    return pane;
}

// One page as the main window shows it: the formula pane on the left, picture and notes on
// the right, at their designed sizes.
bool SavePage(int page, const QDir& folder) {
    QWidget window;
    window.setFixedSize(668, 560);
    auto* row = new QHBoxLayout(&window);
    auto* left = new QVBoxLayout;
    left->addStretch(1);
    QTextBrowser* formula = Pane(&window, QColor(255, 255, 249));
    formula->setFixedSize(355, 217);
    left->addWidget(formula);
    row->addLayout(left);
    auto* right = new QVBoxLayout;
    auto* image = new QLabel(&window);
    right->addWidget(image);
    // The notes pane takes the window's button colour as its background, and stretch 1 gives it
    // the height left under the picture.
    QTextBrowser* notes = Pane(&window, window.palette().color(QPalette::Button));
    right->addWidget(notes, 1);
    row->addLayout(right, 1);
    // Only pages 0 and 5 get link handling, with the BI and NUIPC reference addresses.
    if (page == 0)
        content::InstallFormulaLink(formula, content::BIReferenceAddress());
    if (page == 5)
        content::InstallFormulaLink(formula, content::NUIPCReferenceAddress());
    bool loaded = content::LoadRichTextResource(formula, content::PageContentAt(page).formulaName);
    // The call comes before && loaded, so every load and save still runs after an earlier failure,
    // and loaded only records the failure.
    loaded = content::LoadSidePanel(image, notes, page) && loaded;
    // The whole formula text at the pane's width, to read what lies below the fold.
    QTextBrowser full;
    full.setOpenLinks(false);
    full.setFixedWidth(355);
    if (page == 0 || page == 5)
        content::InstallFormulaLink(&full, page == 0 ? content::BIReferenceAddress()
                                                     : content::NUIPCReferenceAddress());
    loaded =
        content::LoadRichTextResource(&full, content::PageContentAt(page).formulaName) && loaded;
    // The document is laid out at the viewport's width, and its height plus both frames plus 4
    // pixels becomes the widget's height. For example a 400-pixel document with a 1-pixel frame
    // gives 406 pixels.
    full.document()->setTextWidth(full.viewport()->width());
    full.setFixedHeight(static_cast<int>(full.document()->size().height()) + 2 * full.frameWidth() +
                        4);
    const QString pageName = QString::fromLatin1(kPageNames[page]);
    loaded = Save(full, folder, QStringLiteral("formula-") + pageName) && loaded;
    return Save(
               window, folder,
               QStringLiteral("page-%1-%2").arg(page).arg(QString::fromLatin1(kPageNames[page]))) &&
           loaded;
}

} // namespace

// Returns 2 on a wrong argument count, 1 if any load or save failed, and 0 otherwise.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    for (int page = 0; page < content::kPageCount; ++page)
        ok = SavePage(page, folder) && ok;

    // The information dialog is given a settings file inside a temporary folder, which is removed
    // when settingsFolder goes out of scope.
    QTemporaryDir settingsFolder;
    {
        // Each dialog lives in its own block, so it is destroyed before the next one is built.
        TdlgInformation information(
            QDir(settingsFolder.path()).filePath(QStringLiteral("controlo.dat")).toStdString());
        ok = Save(information, folder, QStringLiteral("dialog-information")) && ok;
    }
    {
        TAboutBox about;
        ok = Save(about, folder, QStringLiteral("dialog-about")) && ok;
    }
    return ok ? 0 : 1;
}
