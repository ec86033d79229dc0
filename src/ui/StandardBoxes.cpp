/*
 * Shows errors in a modal critical box, and wraps handlers so that a std::exception escaping them
 * ends in that box.
 */
#include "ui/StandardBoxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <exception>

namespace ui {

void ShowStandardError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("StandardErrorBox"));
    box.exec();
}

void RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowStandardError(QString::fromUtf8(error.what()));
    }
}

} // namespace ui
