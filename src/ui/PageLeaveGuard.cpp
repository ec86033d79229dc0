#include "ui/PageLeaveGuard.h"

#include "ui/MaskEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>

namespace ui {

namespace {

bool SwitchesPage(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
               (key->modifiers() & Qt::ControlModifier);
    }
    default:
        return false;
    }
}

class PageLeaveGuard : public QObject {
public:
    explicit PageLeaveGuard(QTabWidget* pages)
        : QObject(pages), pages_(pages), tabBar_(pages->tabBar()) {
        pages->installEventFilter(this);
        tabBar_->installEventFilter(this);
    }

protected:
    // Mouse and wheel events reach the tab bar, the page keys the page control (after the
    // focused field has passed them on). The event is looked at first: the page control also
    // passes on the events of its own destruction, when it can no longer be asked anything.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!SwitchesPage(event)) {
            return false;
        }
        const bool tabBarInput = watched == tabBar_ && event->type() != QEvent::KeyPress;
        const bool pageKey = watched == pages_ && event->type() == QEvent::KeyPress;
        if (!(tabBarInput || pageKey)) {
            return false;
        }
        auto* field = qobject_cast<MaskEdit*>(QApplication::focusWidget());
        if (!field || !pages_->currentWidget()->isAncestorOf(field) || !field->refusesLeaving()) {
            return false;
        }
        field->refuseLeaving();
        return true;
    }

private:
    QTabWidget* pages_;
    QTabBar* tabBar_;
};

} // namespace

void InstallPageLeaveGuard(QTabWidget* pages) {
    new PageLeaveGuard(pages);
}

} // namespace ui
