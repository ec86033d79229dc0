/*
 * Undoes an update recorded in a KeptFiles journal and finishes journals a killed run left behind.
 * FinishInterruptedUpdate picks by phase: nothing for None, removal for Accepted, RollBack for
 * every other phase. RollBack marks the journal RollingBack with its reason before restoring, so a
 * rollback that is itself killed is taken up again by the next run with the same reason.
 */
#include "updater/Rollback.h"

#include "selfupdate/check/UpdateState.h"

#include <QDir>

namespace updater {

using selfupdate::apply::KeptFiles;

namespace {

// Only a release that failed its self-test is refused: an update that was killed, ran out of
// disk or lost its hand-over is offered again and installs at the next try.
void RecordRefused(const KeptFiles& kept, const UpdaterLog& log) {
    const selfupdate::apply::KeptUpdate& update = kept.update();
    // Nothing is recorded without a refusal mark, a release name and a state file to write it to.
    if (!kept.refused() || update.release.isEmpty() || update.stateFile.isEmpty())
        return;
    selfupdate::UpdateState state(update.stateFile, update.stateSection);
    if (state.write(QLatin1String(selfupdate::kRefusedReleaseKey), update.release))
        log.writeAlways(QStringLiteral("UPD release refused: ") + update.release);
    else
        log.writeAlways(QStringLiteral("UPD cannot record the refused release in ") +
                        update.stateFile);
}

} // namespace

bool RollBack(KeptFiles& kept, const QString& reason, const UpdaterLog& log) {
    log.writeAlways(QStringLiteral("UPD rollback: ") + reason);
    kept.setPhase(KeptFiles::Phase::RollingBack, reason);
    const bool whole = kept.restore(
        [&log](const QString& target) { log.write(QStringLiteral("UPD put back ") + target); });
    if (!whole) {
        log.writeAlways(QStringLiteral("UPD rollback incomplete; the kept files stay in ") +
                        QDir::toNativeSeparators(kept.folder()));
        return false;
    }
    // Called before remove, since it reads the refusal mark and the release from the kept data.
    RecordRefused(kept, log);
    kept.remove();
    log.writeAlways(QStringLiteral("UPD previous version restored"));
    return true;
}

Leftover FinishInterruptedUpdate(KeptFiles& kept, const UpdaterLog& log) {
    switch (kept.phase()) {
    case KeptFiles::Phase::None:
        return Leftover::None;
    case KeptFiles::Phase::Accepted:
        kept.remove();
        return Leftover::Cleared;
    case KeptFiles::Phase::Placing:
    case KeptFiles::Phase::HandedOver:
    case KeptFiles::Phase::Testing:
    case KeptFiles::Phase::RollingBack:
        break;
    }
    // A reason stored by an earlier setPhase is reused; otherwise the reason is "update
    // interrupted while " followed by PhaseName of the current phase.
    const QString reason = kept.reason().isEmpty() ? QStringLiteral("update interrupted while ") +
                                                         PhaseName(kept.phase())
                                                   : kept.reason();
    return RollBack(kept, reason, log) ? Leftover::RolledBack : Leftover::Failed;
}

} // namespace updater
