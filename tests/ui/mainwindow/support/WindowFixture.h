// A main window on a temporary settings folder, with handles to its named parts.
#pragma once

#include "ui/MaskEdit.h"
#include "ui/uDlgMainMenu.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

namespace uitest {

class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();

    ui::TdlgMainMenu& window() { return *window_; }

    template <typename T = QWidget>
    T* find(const char* name) const {
        return window_->findChild<T*>(QString::fromLatin1(name));
    }
    ui::MaskEdit* field(const char* name) const { return find<ui::MaskEdit>(name); }
    QAction* action(const char* name) const { return find<QAction>(name); }

    // Shows the page that holds `field`, focuses the field and types `keys` into it.
    void type(const char* fieldName, const QString& keys);
    // Clicks a command button after letting the event loop go idle.
    void click(const char* buttonName);
    void showPage(int index);

private:
    QTemporaryDir folder_;
    std::unique_ptr<ui::TdlgMainMenu> window_;
};

} // namespace uitest
