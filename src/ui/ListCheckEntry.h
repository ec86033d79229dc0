// The main window's way into the list checker: "Ficheiro › Verificar lista..." opens the
// window (one, kept while the main window lives), and a double-click on a value there opens
// that number in its page, its parts in the page's check fields.
#pragma once

#include <QString>

class QTabWidget;
class QWidget;

namespace ui {

void OpenListChecker(QWidget* mainWindow, QTabWidget* pages);

// Shows the page of `type` ("nif") and fills its check fields with the value's parts.
void ShowNumberInPage(QWidget* mainWindow, QTabWidget* pages, const QString& type,
                      const QString& value);

} // namespace ui
