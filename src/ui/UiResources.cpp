#include "ui/UiResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitCompiledResources() {
    Q_INIT_RESOURCE(sounds);
    Q_INIT_RESOURCE(glyphs);
    Q_INIT_RESOURCE(icons);
}

namespace ui {

void InitUiResources() {
    static const bool done = (InitCompiledResources(), true);
    (void)done;
}

} // namespace ui
