// An in-memory INI document: the syntax of update control files, parsed in one linear pass.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace selfupdate {

// Syntax: "[name]" opens a section (text after the "]" is ignored); "key=value" gives a value in
// the current section (the value is everything after the first "="); blank lines, lines starting
// with ";" and lines without "=" or with an empty key are ignored, as are keys before the first
// section. Lines end in LF, CR LF or CR. Blanks (spaces and tabs) around section names, keys and
// values are trimmed. Section and key names compare without regard to case. When a key occurs more
// than once in a section, or a section more than once in the file, the first value wins.
class IniDocument {
public:
    static IniDocument Parse(const QString& text);

    bool hasSection(const QString& section) const;
    // The value as written, or nothing when the section or key is absent.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Section names and the keys of one section as first written, in file order.
    QStringList sectionNames() const;
    QStringList keys(const QString& section) const;

private:
    struct Section {
        QString name;
        QStringList keyNames; // as first written, in file order
    };
    // One table for all values keeps many small sections cheap.
    using ValueKey = std::pair<qsizetype, QString>; // section index, case-folded key

    QList<Section> sections_;
    QHash<QString, qsizetype> sectionByName_; // case-folded name -> index in sections_
    QHash<ValueKey, QString> values_;

    std::optional<qsizetype> find(const QString& section) const;
};

} // namespace selfupdate
