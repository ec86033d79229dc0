// Shown while the menu's "Actualização..." asks the server: says that the program is
// checking and offers "Cancelar" (and Escape), which stops the check.
#pragma once

#include <QDialog>

namespace ui {

class UpdateCheckWindow : public QDialog {
    Q_OBJECT
public:
    explicit UpdateCheckWindow(QWidget* parent);
};

} // namespace ui
