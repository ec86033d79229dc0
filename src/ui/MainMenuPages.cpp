// The identifier pages of the main window, built from their descriptions: fields, labels and
// command buttons at their designed places, the fields a paste fills together, and the tab
// order of each page.
#include "ui/uDlgMainMenu.h"

#include "ui/MaskEdit.h"
#include "ui/PageWidgets.h"
#include "ui/PasteGroup.h"
#include "ui/PasteLineEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextBrowser>

namespace ui {

namespace {

// Shared by the example labels' x and the result digit's x, so examples and results line up.
constexpr int kResultLeft = 22;
constexpr int kResultY = 76;

// Chains the widgets pairwise; fewer than two widgets leaves the tab order untouched.
void ChainTabOrder(const std::vector<QWidget*>& widgets) {
    for (std::size_t i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

void PlaceExamples(QGroupBox* box, std::span<const char* const> examples) {
    // Examples stack downward from y = 30 in 24-pixel steps: the first three sit at 30, 54 and 78.
    int y = 30;
    for (const char* example : examples) {
        QLabel* label = PlaceLabel(box, QString(), QString::fromUtf8(example), kResultLeft, y);
        // The examples are selectable so they can be copied into a field.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        y += 24;
    }
}

QLineEdit* PlaceField(QGroupBox* box, const Piece& piece) {
    const QString name = QString::fromLatin1(piece.name);
    // A free field becomes a plain line edit capped at maxLength. Any other kind becomes a
    // MaskEdit whose mask is the piece's text.
    if (piece.kind == PieceKind::freeField) {
        QLineEdit* field = PlaceLineEdit(box, name, piece.x, piece.y, piece.width);
        field->setMaxLength(piece.maxLength);
        return field;
    }
    MaskEdit* field =
        PlaceMaskEdit(box, name, QString::fromLatin1(piece.text), piece.x, piece.y, piece.width);
    field->setUpperCase(piece.upperCase);
    return field;
}

// The fields of a group box that one pasted number fills together, each shaped by its mask
// or length; one of them takes however many characters the others leave.
void GroupForPaste(QGroupBox* box, const BuiltGroup& group) {
    // A single field has nothing to share a paste with, so it gets no group.
    if (group.fields.size() < 2)
        return;
    auto* paste = new PasteGroup(box);
    for (std::size_t i = 0; i < group.fields.size(); ++i) {
        const Piece& piece = *group.pieces[i];
        // A field that is neither a MaskEdit nor a PasteLineEdit is left out of the paste group.
        if (auto* masked = qobject_cast<MaskEdit*>(group.fields[i])) {
            paste->add(masked, FieldOfMask(masked->editMask(), piece.takesRest));
            masked->setPasteGroup(paste);
        } else if (auto* plain = qobject_cast<PasteLineEdit*>(group.fields[i])) {
            paste->add(plain, FreeField(plain->maxLength(), piece.takesRest));
            plain->setPasteGroup(paste);
        }
    }
}

} // namespace

void TdlgMainMenu::BuildPages() {
    // number is 1-based; formulaPanes_.at throws if there are more pages than panes.
    int number = 1;
    for (BuiltPage& page : pages_) {
        const PageDescription& description = *page.description;
        const PageOutline outline =
            MakePageOutline(number, QString::fromUtf8(description.upper.caption),
                            QString::fromUtf8(description.lower.caption));
        // Each page has its picture, notes and formula in the content (ContentPages).
        formulaPanes_.at(static_cast<std::size_t>(number - 1)) = outline.formula;
        const std::string_view title = checkdigit::IdentifierOf(description.type).title;
        // Tabs are added in pages_ order, which is also the order the numbers follow.
        PageControl->addTab(outline.page, QString::fromUtf8(title.data(), title.size()));
        BuildGroup(outline.upper, page.upper);
        BuildGroup(outline.lower, page.lower);

        // Tab goes through the upper fields, then the lower ones, then the formula only when the
        // description asks for it.
        std::vector<QWidget*> tabOrder(page.upper.fields.begin(), page.upper.fields.end());
        tabOrder.insert(tabOrder.end(), page.lower.fields.begin(), page.lower.fields.end());
        if (description.formulaTabStop)
            tabOrder.push_back(outline.formula);
        else
            outline.formula->setFocusPolicy(Qt::ClickFocus);
        ChainTabOrder(tabOrder);
        // Connecting comes after both groups are built, because ConnectPage reads their fields,
        // pieces and actions.
        ConnectPage(page);
        ++number;
    }
    PageControl->setCurrentIndex(0);
}

void TdlgMainMenu::BuildGroup(QGroupBox* box, BuiltGroup& group) {
    const PageGroup& description = *group.description;
    PlaceExamples(box, description.examples);
    for (const Piece& piece : description.pieces) {
        const QString name = QString::fromLatin1(piece.name);
        const QString text = QString::fromUtf8(piece.text);
        switch (piece.kind) {
        case PieceKind::label:
            PlaceLabel(box, name, text, piece.x, piece.y);
            break;
        case PieceKind::note:
            PlaceNote(box, name, text, piece.x, piece.y);
            break;
        case PieceKind::maskField:
        case PieceKind::freeField:
            // The pointer refers into the description, which must outlive the built group.
            group.pieces.push_back(&piece);
            group.fields.push_back(PlaceField(box, piece));
            break;
        }
    }
    // The number result is placed only together with the digit result, keyed on the digit's name.
    if (description.resultDigit != nullptr) {
        group.resultDigit = PlaceResult(box, QString::fromLatin1(description.resultDigit),
                                        kResultLeft, kResultY, 70);
        group.resultNumber =
            PlaceResult(box, QString::fromLatin1(description.resultNumber), 100, kResultY, 240);
    }
    if (group.action != nullptr)
        PlaceCommandButton(box, QString::fromLatin1(description.button), group.action);
    // Paste grouping comes last, once every field of the box exists.
    GroupForPaste(box, group);
}

} // namespace ui
