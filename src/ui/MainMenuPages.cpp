// The six identifier pages of the main window: fields, labels and command buttons at
// their designed places, and the tab order of each page.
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

constexpr int kLeft = 22;
constexpr int kCaptionY = 26;
constexpr int kFieldY = 42;
constexpr int kResultY = 76;

void ChainTabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

void PlaceExamples(QGroupBox* box, std::initializer_list<const char*> examples) {
    int y = 30;
    for (const char* example : examples) {
        QLabel* label = PlaceLabel(box, QString(), QString::fromUtf8(example), kLeft, y);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        y += 24;
    }
}

// The fields of a group box that one pasted number fills together; the first field named
// takes however many digits the others leave.
void GroupForPaste(QObject* owner, std::initializer_list<MaskEdit*> fields) {
    auto* group = new PasteGroup(owner);
    bool first = true;
    for (MaskEdit* field : fields) {
        group->add(field, FieldOfMask(field->editMask(), first));
        field->setPasteGroup(group);
        first = false;
    }
}

} // namespace

void TdlgMainMenu::BuildPages() {
    struct Page {
        const char* caption;
        const char* upper;
        const char* lower;
        void (TdlgMainMenu::*build)(QGroupBox*, QGroupBox*);
    };
    const Page pages[] = {
        {"BI", "Calcular o dígito de controlo (DC) de um BI:",
         "Verificar se um BI com o DC é válido:", &TdlgMainMenu::BuildPageBI},
        {"CC", "Exemplos de números de Cartão de Cidadão válidos:",
         "Verificar se um CC com os 2 DC é válido:", &TdlgMainMenu::BuildPageCC},
        {"IBAN", "Exemplos de números IBAN válidos:", "Verificar se um número IBAN é válido:",
         &TdlgMainMenu::BuildPageIBAN},
        {"NIF", "Calcular o dígito de controlo (DC) de um NIF:",
         "Verificar se um NIF com o DC é válido:", &TdlgMainMenu::BuildPageNIF},
        {"NISS", "Calcular o dígito de controlo (DC) de um NISS:",
         "Verificar se um NISS com o DC é válido:", &TdlgMainMenu::BuildPageNISS},
        {"NUIPC", "Calcular o dígito de controlo (DC) de um NUIPC:",
         "Verificar se um NUIPC é válido:", &TdlgMainMenu::BuildPageNUIPC},
    };
    int number = 1;
    for (const Page& page : pages) {
        const PageOutline outline =
            MakePageOutline(number, QString::fromUtf8(page.upper), QString::fromUtf8(page.lower));
        formulaPanes_[number - 1] = outline.formula;
        PageControl->addTab(outline.page, QString::fromUtf8(page.caption));
        (this->*page.build)(outline.upper, outline.lower);
        ++number;
    }
    // The NISS formula pane is not a tab stop.
    formulaPanes_[4]->setFocusPolicy(Qt::ClickFocus);
    PageControl->setCurrentIndex(0);
}

void TdlgMainMenu::BuildPageBI(QGroupBox* upper, QGroupBox* lower) {
    PlaceLabel(upper, QStringLiteral("lblNumberCalcBI"), QStringLiteral("Número:"), kLeft,
               kCaptionY);
    meNumberCalcBI = PlaceMaskEdit(upper, QStringLiteral("meNumberCalcBI"),
                                   QStringLiteral("!99999999;1;_"), kLeft, kFieldY, 96);
    lblDCBI = PlaceResult(upper, QStringLiteral("lblDCBI"), kLeft, kResultY, 70);
    lblTodoBI = PlaceResult(upper, QStringLiteral("lblTodoBI"), 100, kResultY, 240);
    PlaceCommandButton(upper, QStringLiteral("sbCalcBI"), ActionCalcBI);

    PlaceLabel(lower, QStringLiteral("lblBITotal"), QStringLiteral("Número com o DC:"), kLeft,
               kCaptionY);
    meNumberCheckBI = PlaceMaskEdit(lower, QStringLiteral("meNumberCheckBI"),
                                    QStringLiteral("!99999999;1;_"), kLeft, kFieldY, 96);
    PlaceLabel(lower, QStringLiteral("lblTS1TracoBI"), QStringLiteral("-"), 124, kFieldY + 3);
    meDCCheckBI = PlaceMaskEdit(lower, QStringLiteral("meDCCheckBI"), QStringLiteral("!9;1;_"), 134,
                                kFieldY, 22);
    PlaceCommandButton(lower, QStringLiteral("sbCheckBI"), ActionCheckBI);

    GroupForPaste(lower, {meNumberCheckBI, meDCCheckBI});
    ChainTabOrder({meNumberCalcBI, meNumberCheckBI, meDCCheckBI, formulaPanes_[0]});
}

void TdlgMainMenu::BuildPageCC(QGroupBox* upper, QGroupBox* lower) {
    PlaceExamples(upper, {"99990000 5ZZ7", "04521224 4ZZ7", "13326289 8ZZ3", "12945666 7ZW2"});

    PlaceLabel(lower, QStringLiteral("lblCCTotal"),
               QStringLiteral("Número completo com as letras:"), kLeft, kCaptionY);
    meNumberCheckCC = PlaceMaskEdit(lower, QStringLiteral("meNumberCheckCC"),
                                    QStringLiteral("!99999999;1;_"), kLeft, kFieldY, 96);
    meLetrasCheckCC = PlaceMaskEdit(lower, QStringLiteral("meLetrasCheckCC"),
                                    QStringLiteral("!9LL9;0;_"), 124, kFieldY, 52);
    meLetrasCheckCC->setUpperCase(true);
    PlaceNote(lower, QStringLiteral("lblNoteCC"), QStringLiteral("<--- Exemplo: 5ZZ1"), 184,
              kFieldY + 3);
    PlaceCommandButton(lower, QStringLiteral("sbCheckCC"), ActionCheckCC);

    GroupForPaste(lower, {meNumberCheckCC, meLetrasCheckCC});
    ChainTabOrder({meNumberCheckCC, meLetrasCheckCC, formulaPanes_[1]});
}

void TdlgMainMenu::BuildPageIBAN(QGroupBox* upper, QGroupBox* lower) {
    PlaceExamples(upper, {"ES91 21000418450200051332", "BR08 11703662000190000001001C1",
                          "DE89 370400440532013000", "FR14 20041010050500013M02606"});

    PlaceLabel(lower, QStringLiteral("lblTS3_2PT"), QStringLiteral("Cód. País:"), kLeft, kCaptionY);
    meNumberCheckIBAN1 = PlaceMaskEdit(lower, QStringLiteral("meNumberCheckIBAN1"),
                                       QStringLiteral("!LL99;1;_"), kLeft, kFieldY, 52);
    meNumberCheckIBAN1->setUpperCase(true);
    PlaceLabel(lower, QStringLiteral("lblIBANTotal"),
               QStringLiteral("Número completo (com ou sem espaços):"), 100, kCaptionY);
    edtNumberCheckIBAN2 =
        PlaceLineEdit(lower, QStringLiteral("edtNumberCheckIBAN2"), 100, kFieldY, 236);
    edtNumberCheckIBAN2->setMaxLength(30);
    PlaceCommandButton(lower, QStringLiteral("sbCheckIBAN"), ActionCheckIBAN);

    // The country part comes first and has a fixed size, so a whole IBAN pasted into either
    // field fills both.
    auto* iban = new PasteGroup(lower);
    iban->add(meNumberCheckIBAN1, FieldOfMask(meNumberCheckIBAN1->editMask()));
    iban->add(edtNumberCheckIBAN2, FreeField(edtNumberCheckIBAN2->maxLength(), true));
    meNumberCheckIBAN1->setPasteGroup(iban);
    static_cast<PasteLineEdit*>(edtNumberCheckIBAN2)->setPasteGroup(iban);
    ChainTabOrder({meNumberCheckIBAN1, edtNumberCheckIBAN2, formulaPanes_[2]});
}

void TdlgMainMenu::BuildPageNIF(QGroupBox* upper, QGroupBox* lower) {
    PlaceLabel(upper, QStringLiteral("lblNumberCalcNIF"),
               QStringLiteral("Número (sem o último dígito):"), kLeft, kCaptionY);
    meNumberCalcNIF = PlaceMaskEdit(upper, QStringLiteral("meNumberCalcNIF"),
                                    QStringLiteral("!99999999;1;_"), kLeft, kFieldY, 96);
    lblDCNIF = PlaceResult(upper, QStringLiteral("lblDCNIF"), kLeft, kResultY, 70);
    lblTodoNIF = PlaceResult(upper, QStringLiteral("lblTodoNIF"), 100, kResultY, 240);
    PlaceCommandButton(upper, QStringLiteral("sbCalcNIF"), ActionCalcNIF);

    PlaceLabel(lower, QStringLiteral("lblNIFTotal"), QStringLiteral("Número completo:"), kLeft,
               kCaptionY);
    meNumberCheckNIF = PlaceMaskEdit(lower, QStringLiteral("meNumberCheckNIF"),
                                     QStringLiteral("!999999999;1;_"), kLeft, kFieldY, 104);
    PlaceCommandButton(lower, QStringLiteral("sbCheckNIF"), ActionCheckNIF);

    ChainTabOrder({meNumberCalcNIF, meNumberCheckNIF, formulaPanes_[3]});
}

void TdlgMainMenu::BuildPageNISS(QGroupBox* upper, QGroupBox* lower) {
    PlaceLabel(upper, QStringLiteral("lblNumberCalcNISS"), QStringLiteral("Número:"), kLeft,
               kCaptionY);
    meNumberCalcNISS = PlaceMaskEdit(upper, QStringLiteral("meNumberCalcNISS"),
                                     QStringLiteral("!9999999999;1;_"), kLeft, kFieldY, 112);
    lblDCNISS = PlaceResult(upper, QStringLiteral("lblDCNISS"), kLeft, kResultY, 70);
    lblTodoNISS = PlaceResult(upper, QStringLiteral("lblTodoNISS"), 100, kResultY, 240);
    PlaceCommandButton(upper, QStringLiteral("sbCalcNISS"), ActionCalcNISS);

    PlaceLabel(lower, QStringLiteral("Label6"), QStringLiteral("Número com o DC:"), kLeft,
               kCaptionY);
    meNumberCheckNISS = PlaceMaskEdit(lower, QStringLiteral("meNumberCheckNISS"),
                                      QStringLiteral("!9999999999;1;_"), kLeft, kFieldY, 112);
    PlaceLabel(lower, QStringLiteral("lblTS5TracoNISS"), QStringLiteral("-"), 140, kFieldY + 3);
    meDCCheckNISS = PlaceMaskEdit(lower, QStringLiteral("meDCCheckNISS"), QStringLiteral("!9;1;_"),
                                  150, kFieldY, 22);
    PlaceCommandButton(lower, QStringLiteral("sbCheckNISS"), ActionCheckNISS);

    GroupForPaste(lower, {meNumberCheckNISS, meDCCheckNISS});
    ChainTabOrder({meNumberCalcNISS, meNumberCheckNISS, meDCCheckNISS});
}

void TdlgMainMenu::BuildPageNUIPC(QGroupBox* upper, QGroupBox* lower) {
    PlaceLabel(upper, QStringLiteral("lblNumberCalcNUIPC"), QStringLiteral("Número:"), kLeft,
               kCaptionY);
    meNumberCalcNUIPC = PlaceMaskEdit(upper, QStringLiteral("meNumberCalcNUIPC"),
                                      QStringLiteral("!999999;1;_"), kLeft, kFieldY, 76);
    PlaceLabel(upper, QStringLiteral("lblSepCalc"), QStringLiteral("/"), 102, kFieldY + 3);
    PlaceLabel(upper, QStringLiteral("lblYearCalc"), QStringLiteral("Ano:"), 112, kCaptionY);
    meYearCalcNUIPC = PlaceMaskEdit(upper, QStringLiteral("meYearCalcNUIPC"),
                                    QStringLiteral("!99;1;_"), 112, kFieldY, 30);
    PlaceNote(upper, QStringLiteral("lblNoteNUIPC"),
              QStringLiteral("<--- os 2 últimos dígitos do ano"), 150, kFieldY + 3);
    lblDCNUIPC = PlaceResult(upper, QStringLiteral("lblDCNUIPC"), kLeft, kResultY, 70);
    lblTodoNUIPC = PlaceResult(upper, QStringLiteral("lblTodoNUIPC"), 100, kResultY, 240);
    PlaceCommandButton(upper, QStringLiteral("sbCalcNUIPC"), ActionCalcNUIPC);

    PlaceLabel(lower, QStringLiteral("lblNUIPCTotal"), QStringLiteral("Número com o Ano e o DC:"),
               kLeft, kCaptionY);
    meNumberCheckNUIPC = PlaceMaskEdit(lower, QStringLiteral("meNumberCheckNUIPC"),
                                       QStringLiteral("!999999;1;_"), kLeft, kFieldY, 76);
    PlaceLabel(lower, QStringLiteral("lblSepCheck"), QStringLiteral("/"), 102, kFieldY + 3);
    meYearCheckNUIPC = PlaceMaskEdit(lower, QStringLiteral("meYearCheckNUIPC"),
                                     QStringLiteral("!99;1;_"), 112, kFieldY, 30);
    PlaceLabel(lower, QStringLiteral("lblDotCheck"), QStringLiteral("."), 146, kFieldY + 3);
    meDCCheckNUIPC = PlaceMaskEdit(lower, QStringLiteral("meDCCheckNUIPC"),
                                   QStringLiteral("!9;1;_"), 154, kFieldY, 22);
    PlaceCommandButton(lower, QStringLiteral("sbCheckNUIPC"), ActionCheckNUIPC);

    GroupForPaste(upper, {meNumberCalcNUIPC, meYearCalcNUIPC});
    GroupForPaste(lower, {meNumberCheckNUIPC, meYearCheckNUIPC, meDCCheckNUIPC});
    ChainTabOrder({meNumberCalcNUIPC, meYearCalcNUIPC, meNumberCheckNUIPC, meYearCheckNUIPC,
                   meDCCheckNUIPC, formulaPanes_[5]});
}

} // namespace ui
