// The wizard's own billboard picture, drawn in code: no artwork file to ship or copy.
#pragma once

#include <QPixmap>

namespace selfupdate {

// 116 x 201 pixels: a box of files under a circling arrow on a blue-green sky.
QPixmap DrawWizardBillboard();

} // namespace selfupdate
