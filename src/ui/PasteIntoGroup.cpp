/*
 * Decides, without widgets, which fields of a group a cleaned paste fills. Each field is a
 * PasteField whose accepts string holds one code per position. FitsField tests a text against
 * those codes, Spread cuts a text into consecutive fields, and FillGroup tries these in the order
 * the header gives. FieldOfMask and FreeField build the PasteFields, CleanPastedText passes the
 * raw text through checkdigit, and PasteRefusal words the refusal.
 */
#include "ui/PasteIntoGroup.h"

#include "checkdigit/PastedText.h"

namespace ui {

namespace {

// Plain ASCII ranges: accented letters and digits of other scripts do not count.
bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsAsciiLetter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Code '9' asks for a digit and 'L' for a letter; any other code, such as FreeField's 'A', takes
// either.
bool Takes(QChar position, QChar c) {
    switch (position.unicode()) {
    case '9':
        return IsAsciiDigit(c);
    case 'L':
        return IsAsciiLetter(c);
    default:
        return IsAsciiDigit(c) || IsAsciiLetter(c);
    }
}

// Whether `part` fills a field from its first position on, one character per position.
bool FitsField(const PasteField& field, const QString& part) {
    // An empty part never fits, and neither does one longer than the field. A shorter part fits,
    // so "12" fits a field "999" in its first two positions.
    if (part.isEmpty() || part.size() > field.accepts.size())
        return false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (!Takes(field.accepts[i], part[i]))
            return false;
    }
    return true;
}

// Splits `text` over fields [from, group.size()): fixed fields take exactly their size, the one
// field that takes the rest (if any) what is left.
QStringList Spread(const std::vector<PasteField>& group, int from, const QString& text) {
    qsizetype fixedTotal = 0;
    int restFields = 0;
    for (size_t i = static_cast<size_t>(from); i < group.size(); ++i) {
        if (group[i].takesRest)
            ++restFields;
        else
            fixedTotal += group[i].accepts.size();
    }
    // Two rest-taking fields leave no single way to split, and fewer than two fields from `from`
    // on are no spread. Both give an empty list, which callers read as no fit.
    if (restFields > 1 || group.size() - static_cast<size_t>(from) < 2)
        return {};
    const qsizetype rest = text.size() - fixedTotal;
    // With a rest field, at least one character must be left for it. Example: fixed "LL99" and a
    // rest field with 25 characters gives rest 21. Without a rest field, the text must be exactly
    // fixedTotal long.
    if (restFields == 1 ? rest < 1 : rest != 0)
        return {};
    QStringList parts;
    qsizetype at = 0;
    for (size_t i = static_cast<size_t>(from); i < group.size(); ++i) {
        const qsizetype length = group[i].takesRest ? rest : group[i].accepts.size();
        const QString part = text.mid(at, length);
        // The parts are consecutive slices of the text, and one slice that fails its codes refuses
        // the whole spread.
        if (!FitsField(group[i], part))
            return {};
        parts << part;
        at += length;
    }
    return parts;
}

} // namespace

// Optional slots become codes just like required ones, so a paste may fill them.
PasteField FieldOfMask(const EditMask& mask, bool takesRest) {
    PasteField field;
    field.takesRest = takesRest;
    for (int i = 0; i < mask.size(); ++i) {
        switch (mask.at(i).slot) {
        case MaskSlot::optionalDigit:
        case MaskSlot::requiredDigit:
            field.accepts += QLatin1Char('9');
            break;
        case MaskSlot::requiredLetter:
        case MaskSlot::optionalLetter:
            field.accepts += QLatin1Char('L');
            break;
        case MaskSlot::literal:
            break; // the program's masks have none; a paste never fills one
        }
    }
    return field;
}

PasteField FreeField(int maxLength, bool takesRest) {
    // An 'A' at each of maxLength positions lets any digit or letter fit, up to the field's
    // length.
    return PasteField{QString(maxLength, QLatin1Char('A')), takesRest};
}

PasteFill FillGroup(const std::vector<PasteField>& group, int target, const QString& cleaned) {
    // An out-of-range target or an empty text gives an empty PasteFill, which fits() reports as no
    // fit.
    if (target < 0 || static_cast<size_t>(target) >= group.size() || cleaned.isEmpty())
        return {};
    // fixedBefore stays false for the first field, so step 2 comes first there. It is true only
    // when some fields precede the target and none of them takes the rest.
    bool fixedBefore = target > 0;
    for (int i = 0; i < target; ++i)
        fixedBefore = fixedBefore && !group[static_cast<size_t>(i)].takesRest;
    if (fixedBefore) {
        if (QStringList parts = Spread(group, 0, cleaned); !parts.isEmpty())
            return {0, parts};
    }
    if (FitsField(group[static_cast<size_t>(target)], cleaned))
        return {target, {cleaned}};
    if (QStringList parts = Spread(group, 0, cleaned); !parts.isEmpty())
        return {0, parts};
    // Earlier fields are left alone and the spread starts at the target, so the fill's first is
    // the target.
    if (QStringList parts = Spread(group, target, cleaned); !parts.isEmpty())
        return {target, parts};
    return {};
}

QString CleanPastedText(const QString& text) {
    // Goes through UTF-8 for checkdigit's std::string interface; fromStdString reads the result
    // back as UTF-8.
    const QByteArray utf8 = text.toUtf8();
    const std::string cleaned = checkdigit::CleanPastedNumber(
        std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    return QString::fromStdString(cleaned);
}

// %1 shows the cleaned text, not the text as it was pasted.
QString PasteRefusal(const QString& cleaned) {
    return QStringLiteral("O valor colado (%1) não cabe neste campo nem nos campos ao lado. "
                          "Verifique o número e cole-o de novo.")
        .arg(cleaned);
}

} // namespace ui
