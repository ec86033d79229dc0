/*
 * Splits a hint at its first bar; any later bars stay in the long part.
 */
#include "ui/Hint.h"

namespace ui {

HintParts SplitHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        return {hint, hint};
    }
    return {hint.left(bar), hint.mid(bar + 1)};
}

} // namespace ui
