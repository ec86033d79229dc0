// The module's one entry: the window, wired to the program's way into its pages.
#include "ui/lists/ListCheckModule.h"
#include "ui/lists/ListCheckWindow.h"

extern "C" __attribute__((visibility("default"))) QWidget*
tessalune_new_list_check_window(QWidget* parent, const ui::lists::OpenNumber& openNumber) {
    auto* window = new ui::lists::ListCheckWindow(parent);
    QObject::connect(
        window, &ui::lists::ListCheckWindow::OpenNumberRequested, window,
        [openNumber](const QString& type, const QString& value) { openNumber(type, value); });
    return window;
}

// The program looks the entry up by name; a changed signature must change it too.
static_assert(
    std::is_same_v<decltype(&tessalune_new_list_check_window), ui::lists::NewListCheckWindow>);
