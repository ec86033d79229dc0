#include "ui/PageWidgets.h"

#include "ui/Fonts.h"
#include "ui/MaskEdit.h"
#include "ui/PasteLineEdit.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int kStripHeight = 10;
constexpr int kGroupHeight = 157;
constexpr int kFieldHeight = 21;

QWidget* MakeStrip(QWidget* parent, const QString& name) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(name);
    strip->setFixedHeight(kStripHeight);
    return strip;
}

QGroupBox* MakeGroup(QWidget* parent, const QString& name, const QString& caption) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    box->setFixedHeight(kGroupHeight);
    // The caption is larger (and navy, StylePages); the box's contents keep the window font.
    box->setFont(UiFont(9));
    return box;
}

} // namespace

void StylePages(QTabWidget* pages, const QString& tabMetrics) {
    // One sheet for all twelve boxes: a sheet of its own on each widget costs a style
    // object and a repolish of its subtree apiece, which the start-up cannot afford.
    // Style-sheet colours do not pass on to children, so the fields keep theirs.
    pages->setStyleSheet(QStringLiteral("QGroupBox { color: #000080; }\n") + tabMetrics);
}

QTextBrowser* MakeRichPane(QWidget* parent, const QString& name) {
    auto* pane = new QTextBrowser(parent);
    pane->setObjectName(name);
    pane->setReadOnly(true);
    pane->setOpenLinks(false);
    pane->setOpenExternalLinks(false);
    pane->setTabChangesFocus(true);
    pane->setFont(UiFont());
    return pane;
}

PageOutline MakePageOutline(int number, const QString& upperCaption, const QString& lowerCaption) {
    PageOutline outline;
    outline.page = new QWidget;
    outline.page->setObjectName(QStringLiteral("TabSheet%1").arg(number));
    auto* column = new QVBoxLayout(outline.page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString n = QString::number(number);
    column->addWidget(MakeStrip(outline.page, QStringLiteral("pnlTS%1_1").arg(n)));
    outline.upper = MakeGroup(outline.page, QStringLiteral("gbTS%1_1").arg(n), upperCaption);
    column->addWidget(outline.upper);
    column->addWidget(MakeStrip(outline.page, QStringLiteral("pnlTS%1_2").arg(n)));
    outline.lower = MakeGroup(outline.page, QStringLiteral("gbTS%1_2").arg(n), lowerCaption);
    column->addWidget(outline.lower);
    column->addWidget(MakeStrip(outline.page, QStringLiteral("pnlTS%1_3").arg(n)));
    outline.formula = MakeRichPane(outline.page, QStringLiteral("reTS%1").arg(n));
    QPalette cream = outline.formula->palette();
    cream.setColor(QPalette::Base, QColor(255, 255, 249));
    outline.formula->setPalette(cream);
    outline.formula->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(outline.formula, 1);
    return outline;
}

QLabel* PlaceLabel(QWidget* parent, const QString& name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    label->setFont(UiFont());
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLabel* PlaceNote(QWidget* parent, const QString& name, const QString& text, int x, int y) {
    QLabel* note = PlaceLabel(parent, name, text, x, y);
    QPalette maroon = note->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    note->setPalette(maroon);
    return note;
}

MaskEdit* PlaceMaskEdit(QWidget* parent, const QString& name, const QString& mask, int x, int y,
                        int width) {
    auto* field = new MaskEdit(mask, parent);
    field->setObjectName(name);
    field->setFont(UiFont());
    field->setGeometry(x, y, width, kFieldHeight);
    return field;
}

QLineEdit* PlaceLineEdit(QWidget* parent, const QString& name, int x, int y, int width) {
    auto* field = new PasteLineEdit(parent);
    field->setObjectName(name);
    field->setFont(UiFont());
    field->setGeometry(x, y, width, kFieldHeight);
    return field;
}

QLabel* PlaceResult(QWidget* parent, const QString& name, int x, int y, int width) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(UiFont(8, true));
    label->setGeometry(x, y, width, 17);
    // Selectable, with "Copiar" in its menu, so a result can be copied; a click takes the
    // focus (as any click off a field does) but Tab and Enter never stop here.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QToolButton* PlaceCommandButton(QWidget* parent, const QString& name, QAction* action) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(16, 16));
    button->setFont(UiFont());
    button->setGeometry(22, 104, 96, 25);
    button->setCursor(Qt::PointingHandCursor);
    // Commands run by a click only: the buttons never take the focus.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace ui
