/*
 * Parses INI text into sections whose names and keys match without regard to case. sections_ holds
 * each section once, in first-seen order and first spelling. sectionByName_ maps each case-folded
 * name to that section's index, and every query goes through find, which folds the asked name the
 * same way.
 */
#include "IniDocument.h"

namespace webupdate {
namespace {

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Only spaces and tabs are trimmed, not other white space.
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
    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            onLine(all.sliced(start, i - start));
            // A CR directly followed by LF ends one line, not two. A final line without a line end
            // is still passed on, and text ending in a line end adds no empty line.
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
    Section* current = nullptr;
    ForEachLine(text, [&](QStringView rawLine) {
        const QStringView line = TrimBlanks(rawLine);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) {
            return;
        }
        // A repeated section, in any case, reopens the first one, so its keys merge into it.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QStringView name = TrimBlanks(line.sliced(1, line.size() - 2));
            const QString folded = Folded(name);
            auto found = doc.sectionByName_.constFind(folded);
            if (found == doc.sectionByName_.constEnd()) {
                found = doc.sectionByName_.insert(folded, doc.sections_.size());
                doc.sections_.append(Section{name.toString(), {}, {}});
            }
            // current is taken after the append because appending may move the sections; it is
            // taken again for each section line.
            current = &doc.sections_[found.value()];
            return;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines before the first section and lines without '=' are skipped.
        if (current == nullptr || eq < 0) {
            return;
        }
        const QStringView key = TrimBlanks(line.first(eq));
        const QString folded = Folded(key);
        if (current->valueByKey.contains(folded)) {
            return; // the first value wins
        }
        // The value is everything after the first '=': "a = b=c" gives key a and value "b=c".
        current->valueByKey.insert(folded, TrimBlanks(line.sliced(eq + 1)).toString());
        current->keyNames.append(key.toString());
    });
    return doc;
}

const IniDocument::Section* IniDocument::find(const QString& section) const {
    const auto found = sectionByName_.constFind(section.toCaseFolded());
    return found == sectionByName_.constEnd() ? nullptr : &sections_[found.value()];
}

bool IniDocument::hasSection(const QString& section) const {
    return find(section) != nullptr;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
    const Section* s = find(section);
    if (s == nullptr) {
        return std::nullopt;
    }
    const auto found = s->valueByKey.constFind(key.toCaseFolded());
    if (found == s->valueByKey.constEnd()) {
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
    const Section* s = find(section);
    // Keys come in the spelling and order of their first appearance.
    return s == nullptr ? QStringList{} : s->keyNames;
}

} // namespace webupdate
