// Registers the compiled-in sounds, glyphs and icon of the main window's library.
#pragma once

namespace ui {

void InitUiResources();

} // namespace ui
