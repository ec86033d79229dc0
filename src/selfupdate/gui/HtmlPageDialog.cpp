/*
 * Builds the modal window that shows a page's HTML bytes in a QTextBrowser, with an OK button that
 * accepts the dialog. The page's address becomes the document's base, so its relative links and
 * images resolve from where it came.
 */
#include "selfupdate/gui/HtmlPageDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace selfupdate {

namespace {

QUrl BaseOf(const QString& address) {
    // Using the address's own folder as the working directory turns a relative file path into an
    // absolute one. An address that yields no valid URL leaves the document without a base.
    const QUrl url = QUrl::fromUserInput(address, QFileInfo(address).absolutePath());
    return url.isValid() ? url : QUrl();
}

} // namespace

THtmlPageDialog::THtmlPageDialog(const QString& caption, const QByteArray& html,
                                 const QString& address, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("HtmlPageDialog"));
    setWindowTitle(caption);
    setModal(true);
    resize(560, 420);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // Links open in the desktop's browser, never inside this window (which cannot go back).
    Browser->setOpenExternalLinks(true);
    // The base is set before setHtml so that references in the page resolve against it as the page
    // loads.
    Browser->document()->setBaseUrl(BaseOf(address));
    // The bytes are decoded as UTF-8 whatever character set the page itself declares.
    Browser->setHtml(QString::fromUtf8(html));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Browser);
    layout->addWidget(buttons);
}

} // namespace selfupdate
