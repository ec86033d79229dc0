#include "ui/content/FormulaLinks.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <utility>

namespace content {
namespace {

class FormulaLinkHandler : public QObject {
public:
    FormulaLinkHandler(QTextEdit* pane, QUrl fixedAddress, UrlOpener opener)
        : QObject(pane), pane_(pane), viewport_(pane->viewport()),
          fixedAddress_(std::move(fixedAddress)), opener_(std::move(opener)) {
        pane_->installEventFilter(this);
        viewport_->installEventFilter(this);
        // Loading a new text replaces the marks, so every change of content re-arms.
        connect(pane_, &QTextEdit::textChanged, this, [this] { Arm(); });
        Arm();
    }

protected:
    // Events still arrive while the pane is being destroyed, when it is no longer a text
    // pane: only the pointers are compared, and a pane that is not whole is left alone.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange && watched == pane_ &&
            qobject_cast<QTextEdit*>(watched))
            Arm(); // a new native window: arm it again
        else if (event->type() == QEvent::MouseButtonRelease && watched == viewport_)
            OnRelease(static_cast<QMouseEvent*>(event));
        return false; // the pane handles every event as usual
    }

private:
    void Arm() {
        if (arming_)
            return;
        arming_ = true;
        QTextDocument* document = pane_->document();
        QTextCursor cursor(document);
        cursor.beginEditBlock();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            for (const TextSpan& span : FindWebAddresses(text))
                MarkAsLink(cursor, block.position() + span.start,
                           text.mid(span.start, span.length));
        }
        cursor.endEditBlock();
        arming_ = false;
    }

    void MarkAsLink(QTextCursor& cursor, int start, const QString& address) {
        cursor.setPosition(start);
        cursor.setPosition(start + static_cast<int>(address.size()), QTextCursor::KeepAnchor);
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(address);
        link.setForeground(pane_->palette().brush(QPalette::Link));
        link.setFontUnderline(true);
        cursor.mergeCharFormat(link);
    }

    void OnRelease(const QMouseEvent* event) {
        if (event->button() != Qt::LeftButton)
            return;
        if (LinkTextAt(pane_, event->position().toPoint()) != fixedAddress_.toString())
            return;
        if (opener_)
            opener_(fixedAddress_);
        else
            DefaultUrlOpener()(fixedAddress_);
    }

    QTextEdit* pane_;
    QWidget* viewport_;
    QUrl fixedAddress_;
    UrlOpener opener_;
    bool arming_ = false;
};

} // namespace

void InstallFormulaLink(QTextEdit* pane, const QUrl& fixedAddress, UrlOpener opener) {
    new FormulaLinkHandler(pane, fixedAddress, std::move(opener));
}

namespace {

// A character that may be part of an address: anything but blanks, angle brackets and
// double quotes.
bool InAddress(QChar c) {
    static const QString excluded = QStringLiteral(" \t\n\v\f\r<>\"");
    return !excluded.contains(c);
}

// The length of the address prefix ("http://", "https://", "ftp://" or "www.", in any
// case) at `at`, or 0.
qsizetype PrefixAt(const QString& text, qsizetype at) {
    static const QString prefixes[] = {QStringLiteral("https://"), QStringLiteral("http://"),
                                       QStringLiteral("ftp://"), QStringLiteral("www.")};
    const QStringView rest = QStringView(text).mid(at);
    for (const QString& prefix : prefixes) {
        if (rest.startsWith(prefix, Qt::CaseInsensitive))
            return prefix.size();
    }
    return 0;
}

} // namespace

// A plain scan rather than a regular expression: the start-up would otherwise load and
// compile the expression engine for two short texts.
std::vector<TextSpan> FindWebAddresses(const QString& text) {
    static const QString trailing = QStringLiteral(".,;:!?)]}'");
    std::vector<TextSpan> spans;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype prefix = PrefixAt(text, at);
        qsizetype end = at + prefix;
        while (prefix > 0 && end < text.size() && InAddress(text.at(end)))
            ++end;
        if (prefix == 0 || end == at + prefix) {
            ++at; // no address starts here
            continue;
        }
        // Sentence punctuation right after an address is not part of it.
        qsizetype last = end;
        while (last > at && trailing.contains(text.at(last - 1)))
            --last;
        if (last > at)
            spans.push_back({static_cast<int>(at), static_cast<int>(last - at)});
        at = end;
    }
    return spans;
}

QString LinkTextAt(const QTextEdit* pane, const QPoint& viewportPos) {
    const QString href = pane->anchorAt(viewportPos);
    if (href.isEmpty())
        return {};
    const QTextCursor cursor = pane->cursorForPosition(viewportPos);
    const int position = cursor.position();
    // Gather the run of neighbouring fragments of this link around the position.
    QString runText;
    int runStart = -1;
    int runEnd = -1;
    for (auto it = cursor.block().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const bool ofThisLink = format.isAnchor() && format.anchorHref() == href;
        if (ofThisLink && runEnd == fragment.position()) {
            runText += fragment.text();
            runEnd = fragment.position() + fragment.length();
        } else if (ofThisLink) {
            if (runStart >= 0 && position >= runStart && position <= runEnd)
                break;
            runText = fragment.text();
            runStart = fragment.position();
            runEnd = runStart + fragment.length();
        }
    }
    if (runStart >= 0 && position >= runStart && position <= runEnd)
        return runText;
    return {};
}

} // namespace content
