/*
 * Parses INI text in one pass into three tables and answers lookups from them. Parse walks the
 * lines through ForEachLine and keeps the index of the current section. It fills sections_ with
 * names and key names in file order, sectionByName_ with case-folded name to index, and values_
 * with section index plus case-folded key to value. Every lookup folds its arguments the same way
 * and goes through find, so a name matches whatever its case.
 */
#include "selfupdate/core/IniDocument.h"

namespace selfupdate {
namespace {

// Only space and tab count as blanks; other whitespace, such as a form feed, stays part of the
// text.
bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView TrimBlanks(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && IsBlank(s[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(s[end - 1])) {
        --end;
    }
    return s.sliced(begin, end - begin);
}

QString Folded(QStringView name) {
    return name.toString().toCaseFolded();
}

// Calls onLine for every line; lines end in LF, CR LF or a lone CR.
template <typename OnLine>
void ForEachLine(const QString& text, OnLine onLine) {
    // A line ends at each CR or LF, and a CR directly followed by LF counts as one break, so
    // "a\r\nb" gives "a" and "b". "a\n" gives only "a", because no text follows the last break,
    // and empty text gives no line at all.
    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            onLine(all.sliced(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < all.size() && all[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < all.size()) {
        onLine(all.sliced(start));
    }
}

} // namespace

IniDocument IniDocument::Parse(const QString& text) {
    IniDocument doc;
    std::optional<qsizetype> current;
    ForEachLine(text, [&](QStringView rawLine) {
        const QStringView line = TrimBlanks(rawLine);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) {
            return;
        }
        // close stays -1 for a line without "[" or without "]"; such a line, "[abc=1" say, falls
        // through and is read as a key line with key "[abc".
        const qsizetype close =
            line.startsWith(QLatin1Char('[')) ? line.indexOf(QLatin1Char(']')) : -1;
        if (close > 0) {
            // Whatever follows the closing bracket (a comment, say) is not part of the name.
            const QStringView name = TrimBlanks(line.sliced(1, close - 1));
            const QString folded = Folded(name);
            auto found = doc.sectionByName_.constFind(folded);
            // A repeated section name reuses the first index, so its keys join the first section
            // and its spelling stays as first written.
            if (found == doc.sectionByName_.constEnd()) {
                found = doc.sectionByName_.insert(folded, doc.sections_.size());
                doc.sections_.append(Section{name.toString(), {}});
            }
            current = found.value();
            return;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq < 0) {
            return;
        }
        const QStringView key = TrimBlanks(line.first(eq));
        ValueKey valueKey{*current, Folded(key)};
        if (key.isEmpty() || doc.values_.contains(valueKey)) {
            return; // no name to look up, or the first value wins
        }
        // Only the first "=" splits the line, so "url=a=b" stores "a=b" under "url".
        doc.values_.insert(std::move(valueKey), TrimBlanks(line.sliced(eq + 1)).toString());
        doc.sections_[*current].keyNames.append(key.toString());
    });
    return doc;
}

std::optional<qsizetype> IniDocument::find(const QString& section) const {
    const auto found = sectionByName_.constFind(section.toCaseFolded());
    if (found == sectionByName_.constEnd()) {
        return std::nullopt;
    }
    return found.value();
}

bool IniDocument::hasSection(const QString& section) const {
    return find(section).has_value();
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
    const auto index = find(section);
    if (!index) {
        return std::nullopt;
    }
    const auto found = values_.constFind(ValueKey{*index, key.toCaseFolded()});
    if (found == values_.constEnd()) {
        return std::nullopt;
    }
    return found.value();
}

QStringList IniDocument::sectionNames() const {
    QStringList names;
    names.reserve(sections_.size());
    for (const Section& s : sections_) {
        names.append(s.name);
    }
    return names;
}

QStringList IniDocument::keys(const QString& section) const {
    const auto index = find(section);
    return index ? sections_[*index].keyNames : QStringList{};
}

} // namespace selfupdate
