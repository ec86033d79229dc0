/*
 * Builds the modal dialog shown while an update check runs: a message, a busy bar with no end and
 * one cancel button. That button's reject role closes the dialog through reject(), so the caller
 * learns of a cancel from the rejected signal. Escape gives the same result.
 */
#include "ui/UpdateCheckWindow.h"

#include "ui/Fonts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

UpdateCheckWindow::UpdateCheckWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("UpdateCheckWindow"));
    setWindowTitle(QStringLiteral("Actualização"));
    setFont(UiFont());
    setWindowModality(Qt::ApplicationModal);
    auto* column = new QVBoxLayout(this);
    auto* message =
        new QLabel(QStringLiteral("A verificar se existe uma nova versão do programa..."), this);
    message->setObjectName(QStringLiteral("lblChecking"));
    column->addWidget(message);
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0); // how long the server takes is not known
    busy->setTextVisible(false);
    column->addWidget(busy);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("sbCancelCheck"));
    // As the default button, Enter also cancels; nothing else in the dialog could answer it.
    cancel->setDefault(true);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Width is at least 340 pixels and height comes from the layout's hint (0 sets no minimum): a
    // hint of 280×90 gives a fixed 340×90.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

} // namespace ui
