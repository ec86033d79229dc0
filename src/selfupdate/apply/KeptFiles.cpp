/*
 * Wraps a placing::Journal in the kept folder beside the program and mirrors its key-value fields
 * (phase, update details, reason, hand-over id, refused flag) in members. readValues() loads them
 * at construction and again after lock(). Each state change sets the members, and writeValues()
 * then saves them. keep() and adopt() act only while the phase is Placing; handOver() moves
 * Placing to HandedOver, and resume() returns it to Placing only for the matching id under the
 * lock. Paths reach the journal as byte-encoded std::filesystem paths.
 */
#include "selfupdate/apply/KeptFiles.h"

#include "selfupdate/apply/ContainedPath.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace selfupdate::apply {
namespace {

// Maps each phase to the word stored in the journal. None has no word here: PhaseName() writes
// "none" for it, and PhaseOf() reads that back as RollingBack.
constexpr std::array<std::pair<KeptFiles::Phase, const char*>, 5> kPhases = {{
    {KeptFiles::Phase::Placing, "placing"},
    {KeptFiles::Phase::HandedOver, "handedover"},
    {KeptFiles::Phase::Testing, "testing"},
    {KeptFiles::Phase::RollingBack, "rollingback"},
    {KeptFiles::Phase::Accepted, "accepted"},
}};

KeptFiles::Phase PhaseOf(const std::string& name) {
    for (const auto& [phase, text] : kPhases) {
        if (name == text)
            return phase;
    }
    // A journal whose phase cannot be read is not accepted: its files go back.
    return KeptFiles::Phase::RollingBack;
}

// Goes through QFile::encodeName so the bytes match the local file system's names; FromNative
// reverses it.
std::filesystem::path Native(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString FromNative(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

QString Text(const placing::Journal& journal, std::string_view key) {
    return QString::fromStdString(journal.Value(key));
}

// Keeps journal order; kept selects entries with a kept copy (true) or targets that were new
// (false).
QStringList Targets(const placing::Journal& journal, bool kept) {
    QStringList targets;
    for (const placing::Journal::Entry& entry : journal.entries()) {
        if (entry.kept == kept)
            targets.append(FromNative(entry.target));
    }
    return targets;
}

// What a run that goes on from here needs in the journal, in the order earlier releases wrote
// it, so that each reads the other's.
placing::Journal::Values ValuesOf(KeptFiles::Phase phase, const KeptUpdate& update,
                                  const QString& reason, const QString& handOverId, bool refused) {
    return {
        {"phase", PhaseName(phase).toStdString()},
        {"release", update.release.toStdString()},
        {"program", update.program.toStdString()},
        {"log", update.logFile.toStdString()},
        {"logging", update.logging ? "1" : "0"},
        {"statefile", update.stateFile.toStdString()},
        {"statesection", update.stateSection.toStdString()},
        {"reason", reason.toStdString()},
        {"handover", handOverId.toStdString()},
        {"refused", refused ? "1" : "0"},
    };
}

} // namespace

QString PhaseName(KeptFiles::Phase phase) {
    for (const auto& [known, text] : kPhases) {
        if (known == phase)
            return QString::fromLatin1(text);
    }
    return QStringLiteral("none");
}

// The values are read at once, so phase() answers before any lock is taken; another process may
// still change them until lock() rereads them.
KeptFiles::KeptFiles(QString programFolder)
    : programFolder_(std::move(programFolder)),
      journal_(Native(WithSeparator(programFolder_) + QLatin1String(kKeptFolderName))) {
    readValues();
}

KeptFiles::~KeptFiles() = default;

QString KeptFiles::folder() const {
    return FromNative(journal_.folder());
}

bool KeptFiles::lock() {
    if (journal_.locked())
        return true;
    if (!journal_.Lock())
        return false;
    readValues(); // what the last holder left
    return true;
}

void KeptFiles::readValues() {
    phase_ = journal_.present() ? PhaseOf(journal_.Value("phase")) : Phase::None;
    update_.release = Text(journal_, "release");
    update_.program = Text(journal_, "program");
    update_.logFile = Text(journal_, "log");
    // Only the text "1" counts as true, matching what ValuesOf writes; anything else reads as
    // false.
    update_.logging = journal_.Value("logging") == "1";
    update_.stateFile = Text(journal_, "statefile");
    update_.stateSection = Text(journal_, "statesection");
    reason_ = Text(journal_, "reason");
    handOverId_ = Text(journal_, "handover");
    refused_ = journal_.Value("refused") == "1";
}

bool KeptFiles::writeValues() {
    // Every field is rewritten before the single Save(), so each save holds a full set rather than
    // only the changed field.
    for (auto& [key, value] : ValuesOf(phase_, update_, reason_, handOverId_, refused_))
        journal_.SetValue(key, std::move(value));
    return journal_.Save();
}

QStringList KeptFiles::keptTargets() const {
    return Targets(journal_, true);
}

QStringList KeptFiles::newTargets() const {
    return Targets(journal_, false);
}

bool KeptFiles::empty() const {
    return journal_.entries().empty();
}

bool KeptFiles::begin(const KeptUpdate& update) {
    phase_ = Phase::Placing;
    update_ = update;
    reason_.clear();
    handOverId_.clear();
    refused_ = false;
    // The whole value set goes to Begin at once, so the new journal starts with phase Placing and
    // an empty reason, an empty hand-over id and no refusal.
    return journal_.Begin(ValuesOf(phase_, update_, reason_, handOverId_, refused_));
}

bool KeptFiles::keep(const QString& target) {
    // Outside Placing nothing is kept and false tells the caller to leave the target alone. Making
    // the path absolute means a relative and an absolute spelling reach the same entry.
    return phase_ == Phase::Placing && journal_.Keep(Native(QFileInfo(target).absoluteFilePath()));
}

bool KeptFiles::adopt(const QString& target, const QString& keptElsewhere) {
    // An empty keptElsewhere becomes an empty path, which marks the target as new.
    return phase_ == Phase::Placing &&
           journal_.Adopt(Native(QFileInfo(target).absoluteFilePath()),
                          keptElsewhere.isEmpty() ? std::filesystem::path()
                                                  : Native(keptElsewhere));
}

bool KeptFiles::setPhase(Phase phase, const QString& reason) {
    phase_ = phase;
    // An empty reason keeps the stored one, so a later phase change without a reason does not
    // erase it.
    if (!reason.isEmpty())
        reason_ = reason;
    return writeValues();
}

bool KeptFiles::handOver(const QString& id) {
    // An empty id is refused here as it is in resume(), so a hand-over can always be matched.
    if (phase_ != Phase::Placing || id.isEmpty())
        return false;
    phase_ = Phase::HandedOver;
    handOverId_ = id;
    return writeValues();
}

bool KeptFiles::resume(const QString& id) {
    // The lock is required because the members are only current once lock() has reread them. A
    // different id means the journal was undone or belongs to another update.
    if (!journal_.locked() || phase_ != Phase::HandedOver || id.isEmpty() || id != handOverId_)
        return false;
    phase_ = Phase::Placing;
    return writeValues();
}

bool KeptFiles::markRefused() {
    refused_ = true;
    return writeValues();
}

void KeptFiles::unlock() {
    journal_.Unlock();
}

bool KeptFiles::restore(const std::function<void(const QString& target)>& afterEach) {
    return journal_.Restore([&afterEach](const std::filesystem::path& target) {
        if (afterEach)
            afterEach(FromNative(target));
    });
}

bool KeptFiles::remove() {
    // The phase is reset first, so phase() reports None even when the removal fails.
    phase_ = Phase::None;
    return journal_.Remove();
}

} // namespace selfupdate::apply
