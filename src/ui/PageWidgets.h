// Small builders for the pieces of the main window's pages, placed at designed positions.
#pragma once

#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QWidget;

namespace ui {

class MaskEdit;

// The pages' group-box captions in navy, and the tabs' metrics where the style's own do
// not fit (CyanDuskTabMetrics).
void StylePages(QTabWidget* pages, const QString& tabMetrics = QString());

// A page's outline: top strip, upper group box, strip, lower group box, strip, and the
// formula pane filling the rest. `number` is 1 to 6.
struct PageOutline {
    QWidget* page = nullptr;
    QGroupBox* upper = nullptr;
    QGroupBox* lower = nullptr;
    QTextBrowser* formula = nullptr;
};
PageOutline MakePageOutline(int number, const QString& upperCaption, const QString& lowerCaption);

// A read-only rich-text pane that leaves links to the window.
QTextBrowser* MakeRichPane(QWidget* parent, const QString& name);

QLabel* PlaceLabel(QWidget* parent, const QString& name, const QString& text, int x, int y);
// A label in the maroon of the pages' notes.
QLabel* PlaceNote(QWidget* parent, const QString& name, const QString& text, int x, int y);
MaskEdit* PlaceMaskEdit(QWidget* parent, const QString& name, const QString& mask, int x, int y,
                        int width);
QLineEdit* PlaceLineEdit(QWidget* parent, const QString& name, int x, int y, int width);
// A result label, wide enough for the longest result.
QLabel* PlaceResult(QWidget* parent, const QString& name, int x, int y, int width);
// The command button of a group box, bound to its action.
QToolButton* PlaceCommandButton(QWidget* parent, const QString& name, QAction* action);

} // namespace ui
