/*
 * Builds the real main window on a temporary settings folder, shows and activates it, and lets the
 * event loop go idle so each test starts from a settled window. Each helper ends with
 * RunUntilIdle, so the effects of a click or of typed keys are processed before the test checks
 * them. type first shows the PageControl tab page that holds the field, then focuses it and types.
 */
#include "WindowFixture.h"

#include "UiTestSupport.h"

#include <QTabWidget>
#include <QTest>

namespace uitest {

WindowFixture::WindowFixture()
    : window_(std::make_unique<ui::TdlgMainMenu>(folder_.path().toStdString())) {
    window_->show();
    window_->activateWindow();
    // Typing needs an active window; a failure shows up in the tests' own checks.
    (void)QTest::qWaitForWindowActive(window_.get());
    RunUntilIdle();
}

WindowFixture::~WindowFixture() {
    // The window goes in the destructor body, before the temporary folder it was built on is
    // removed.
    window_.reset();
}

void WindowFixture::showPage(int index) {
    find<QTabWidget>("PageControl")->setCurrentIndex(index);
    RunUntilIdle();
}

void WindowFixture::type(const char* fieldName, const QString& keys) {
    QWidget* target = find<QWidget>(fieldName);
    QWidget* page = target;
    auto* tabs = find<QTabWidget>("PageControl");
    // Climbs from the field to the ancestor that is a page of the tabs; with none, page ends null
    // and the current tab is kept.
    while (page && tabs->indexOf(page) < 0) {
        page = page->parentWidget();
    }
    if (page) {
        tabs->setCurrentWidget(page);
    }
    target->setFocus(Qt::OtherFocusReason);
    TypeText(target, keys);
    RunUntilIdle();
}

void WindowFixture::click(const char* buttonName) {
    // Going idle first lets earlier events settle before the button is clicked.
    RunUntilIdle();
    QTest::mouseClick(find<QToolButton>(buttonName), Qt::LeftButton);
    RunUntilIdle();
}

} // namespace uitest
