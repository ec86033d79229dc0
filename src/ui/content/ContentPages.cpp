/*
 * Holds a fixed table of six pages, each naming its picture, notes and formula text, and loads
 * these into the window's widgets. Formula panes that are hidden at first showing get a one-shot
 * filter object. It loads the text at the pane's first Show event and then deletes itself. A page
 * change reloads the picture and notes.
 */
#include "ui/content/ContentPages.h"

#include "ui/content/ContentResources.h"

#include <QEvent>
#include <QTextEdit>

#include <utility>

namespace content {

const std::array<PageContent, kPageCount>& PageContents() {
    // Built once on the first call; row order matches the page indices 0 to 5.
    static const std::array<PageContent, kPageCount> pages = {{
        {QStringLiteral("BILHETE_IDENTIDADE"), QStringLiteral("BILHETE_IDENTIDADE"),
         QStringLiteral("CALCULO_BI")},
        {QStringLiteral("CARTAO_CIDADAO"), QStringLiteral("CARTAO_CIDADAO"),
         QStringLiteral("CALCULO_CC")},
        {QStringLiteral("IBAN"), QStringLiteral("IBAN"), QStringLiteral("CALCULO_IBAN")},
        {QStringLiteral("NIF"), QStringLiteral("NIF"), QStringLiteral("CALCULO_NIF")},
        {QStringLiteral("NISS"), QStringLiteral("NISS"), QStringLiteral("CALCULO_NISS")},
        {QStringLiteral("NUIPC"), QStringLiteral("NUIPC"), QStringLiteral("CALCULO_NUIPC")},
    }};
    return pages;
}

const PageContent& PageContentAt(int pageIndex) {
    const bool valid = pageIndex >= 0 && pageIndex < kPageCount;
    // An out-of-range index, such as −1 or 6, falls back to page 0.
    return PageContents()[static_cast<std::size_t>(valid ? pageIndex : 0)];
}

bool LoadStartNotes(QTextEdit* notes) {
    return LoadRichTextResource(notes, PageContentAt(0).notesName);
}

namespace {

// Loads a formula text into its pane when the pane is first shown, then goes away.
class LoadOnFirstShow : public QObject {
public:
    // Parented to the pane, so it is deleted with the pane if the pane is never shown.
    LoadOnFirstShow(QTextEdit* pane, QString name) : QObject(pane), name_(std::move(name)) {
        pane->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Removed first so later Show events do not reload the text. deleteLater is used
            // because the object is still inside its own filter call.
            watched->removeEventFilter(this);
            LoadRichTextResource(static_cast<QTextEdit*>(watched), name_);
            deleteLater();
        }
        // Returning false lets the pane handle its Show event as usual.
        return false;
    }

private:
    QString name_;
};

} // namespace

bool LoadPictureAndFormulas(QLabel* image, const std::array<QTextEdit*, kPageCount>& formulaPanes) {
    bool complete = LoadPictureResource(image, PageContentAt(0).pictureName);
    for (std::size_t i = 0; i < formulaPanes.size(); ++i) {
        const QString& name = PageContents()[i].formulaName;
        if (formulaPanes[i]->isVisible())
            complete = LoadRichTextResource(formulaPanes[i], name) && complete;
        else
            new LoadOnFirstShow(formulaPanes[i], name);
    }
    return complete;
}

bool LoadSidePanel(QLabel* image, QTextEdit* notes, int pageIndex) {
    const PageContent& page = PageContentAt(pageIndex);
    const bool picture = LoadPictureResource(image, page.pictureName);
    const bool text = LoadRichTextResource(notes, page.notesName);
    // Both loads run before the results are combined, so a missing picture still leaves the notes
    // loaded.
    return picture && text;
}

} // namespace content
