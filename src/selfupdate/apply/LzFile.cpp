/*
 * Expands SZDD-compressed files with libmspack into a destination folder, or copies a file that is
 * not compressed. ExpandOrCopy tries to open the source as an LZ file. When that fails it copies
 * the file under its plain name. Otherwise it writes the expansion into a StagedFile under the
 * name that LzExpandedName() derives from the header's stored character.
 */
#include "selfupdate/apply/LzFile.h"

#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/MspackHandles.h"
#include "selfupdate/apply/StagedFile.h"

#include <QFile>
#include <QFileInfo>

namespace selfupdate::apply {
namespace {

// True only for a name with a lower-case letter and no upper-case one: "setup.ex" gives true,
// while "SETUP.EX" and "123" give false.
bool LowerCaseOnly(const QString& name) {
    bool lower = false;
    for (const QChar c : name) {
        if (c.isUpper())
            return false;
        lower = lower || c.isLower();
    }
    return lower;
}

LzResult Outcome(LzResult::Kind kind, const QString& path) {
    return LzResult{kind, path};
}

} // namespace

QString LzExpandedName(const QString& compressedName, char storedCharacter) {
    if (!compressedName.endsWith(QLatin1Char('_')))
        return compressedName;
    QString name = compressedName.chopped(1);
    // With no stored character, "README._" loses the underscore and then the dot, giving "README";
    // "DATA_" gives "DATA".
    if (storedCharacter == '\0')
        return name.endsWith(QLatin1Char('.')) ? name.chopped(1) : name;
    QChar restored = QChar::fromLatin1(storedCharacter);
    if (LowerCaseOnly(name))
        restored = restored.toLower();
    return name + restored;
}

LzResult ExpandOrCopy(const QString& source, const QString& destinationFolder) {
    const QString plainName = QFileInfo(source).fileName();
    const SzddDecompressor decompressor(mspack_create_szdd_decompressor(nullptr));
    if (!decompressor)
        return Outcome(LzResult::Failed, {});
    const OpenLzFile lz(decompressor.get(), source);
    if (lz.get() == nullptr) {
        const QString target = WithSeparator(destinationFolder) + plainName;
        // A source that already lies at its target is not copied over itself; it still counts as
        // not compressed.
        if (QFileInfo(target).canonicalFilePath() == QFileInfo(source).canonicalFilePath())
            return Outcome(LzResult::NotCompressed, target);
        return Outcome(ReplaceByCopy(source, target) ? LzResult::NotCompressed : LzResult::Failed,
                       target);
    }
    const QString target =
        WithSeparator(destinationFolder) + LzExpandedName(plainName, lz.get()->missing_char);
    StagedFile staged(target);
    if (!staged.isOpen())
        return Outcome(LzResult::Failed, target);
    const int error = decompressor->extract(decompressor.get(), lz.get(),
                                            QFile::encodeName(staged.temporaryPath()).constData());
    // The decoder stops quietly at the end of a cut stream: a short result is a failure.
    const bool whole = QFileInfo(staged.temporaryPath()).size() == lz.get()->length;
    if (error != MSPACK_ERR_OK || !whole || !staged.commit())
        return Outcome(LzResult::Failed, target);
    return Outcome(LzResult::Expanded, target);
}

} // namespace selfupdate::apply
