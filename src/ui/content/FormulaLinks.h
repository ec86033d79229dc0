// Link handling of the formula panes that carry a reference address (reTS1 and reTS6):
// web addresses in the pane's text are shown as links, and releasing the left button on
// the one whose text is the pane's fixed address opens that address.
#pragma once

#include "ui/content/WebAddresses.h"

#include <QPoint>
#include <QString>
#include <QUrl>

#include <vector>

class QTextEdit;

namespace content {

// Arms `pane`: every web address in its text is shown as a link, for the content it holds
// now and for every content loaded later, and again after its native window is re-created.
// Releasing the left button on a link whose text equals `fixedAddress` calls `opener` once
// with that address (pressing alone does nothing); any other link opens nothing. An empty
// opener means the desktop's default browser. The handling lives as long as the pane.
void InstallFormulaLink(QTextEdit* pane, const QUrl& fixedAddress, UrlOpener opener = {});

struct TextSpan {
    int start = 0;
    int length = 0;
};

// Where automatic detection finds web addresses in one line of text.
std::vector<TextSpan> FindWebAddresses(const QString& text);

// The whole text of the link under a point of the pane's viewport, or an empty string.
QString LinkTextAt(const QTextEdit* pane, const QPoint& viewportPos);

} // namespace content
