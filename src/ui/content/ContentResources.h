// The compiled-in rich texts and pictures, and how they are put into the panes.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

class QLabel;
class QTextEdit;

namespace content {

// imgRight never shrinks below this, whatever picture it shows.
inline constexpr QSize kMinimumPictureSize{286, 208};

QString RichTextResourcePath(const QString& name); // ":/content/<name>.rtf"
QString PictureResourcePath(const QString& name);  // ":/pictures/<name>.bmp"

// The raw RTF document of a rich-text resource; empty when there is none.
QByteArray ReadRichTextResource(const QString& name);

// The pane's HTML for an RTF document.
QString RtfDocumentToHtml(const QByteArray& rtf);

// The HTML prepared at build time for a document of the program's own; empty for an unknown
// name. Always what RtfDocumentToHtml makes of the document.
QString PreparedHtml(const QString& name);

// Puts the pane in rich-text mode and replaces its whole content with the named document.
// Returns false (and leaves the pane empty) when the resource does not exist.
bool LoadRichTextResource(QTextEdit* pane, const QString& name);

// Shows the named bitmap in `image`, centred; the label takes the picture's size but never
// less than kMinimumPictureSize. Returns false (and clears the label) when there is none.
bool LoadPictureResource(QLabel* image, const QString& name);

} // namespace content
