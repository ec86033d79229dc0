// Keeps the user on a page while its focused masked field refuses to be left: a click or a
// wheel turn on the page tabs, or Ctrl+Tab, shows the field's refusal instead of switching.
#pragma once

class QTabWidget;

namespace ui {

// The guard lives as long as the page control.
void InstallPageLeaveGuard(QTabWidget* pages);

} // namespace ui
