// Which picture, notes and formula text belong to each page of the main window, and the
// loading steps of the window's show handler and page-change handler.
#pragma once

#include <QString>

#include <array>

class QLabel;
class QTextEdit;

namespace content {

struct PageContent {
    QString pictureName; // bitmap for imgRight
    QString notesName;   // rich text for reNotes (same name as the picture)
    QString formulaName; // rich text for the page's formula pane reTS1 .. reTS6
};

inline constexpr int kPageCount = 6;

// Page index 0 (BI) to 5 (NUIPC), in the order of the page control.
const std::array<PageContent, kPageCount>& PageContents();

// The content of a page; indices outside 0..5 give page 0's.
const PageContent& PageContentAt(int pageIndex);

// Start-up: the notes of page 0 into reNotes.
bool LoadStartNotes(QTextEdit* notes);

// First showing of the main window: page 0's picture, then the six formula texts in order;
// a pane that is not visible yet (its page is not the active one) gets its text when it is
// first shown, so start-up reads only what the user sees. False when a resource is missing.
bool LoadPictureAndFormulas(QLabel* image, const std::array<QTextEdit*, kPageCount>& formulaPanes);

// Page change: the page's picture, then its notes, both read again from the resources.
bool LoadSidePanel(QLabel* image, QTextEdit* notes, int pageIndex);

} // namespace content
