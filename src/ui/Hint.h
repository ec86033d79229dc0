// Hints are "short part|long part": the short part would be a tooltip, the long part goes
// to the status bar.
#pragma once

#include <QString>

namespace ui {

struct HintParts {
    QString shortPart;
    QString longPart;
};

// A hint without a bar is all short part and all long part.
HintParts SplitHint(const QString& hint);

} // namespace ui
