// The list checker as a module of its own (tessalune_listcheck.so, beside the executables):
// the window, the workbook readers and writers and the print support it needs are loaded
// when a person first opens it, so the program's start maps none of them.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ui::lists {

// Shows the page of `type` ("nif") with the value's parts in its check fields.
using OpenNumber = std::function<void(const QString& type, const QString& value)>;

// Makes the list checker window, a child of `parent` with the objectName "frmListCheck",
// whose double-clicked values go to `openNumber`.
using NewListCheckWindow = QWidget* (*)(QWidget* parent, const OpenNumber& openNumber);

inline constexpr char kListCheckModuleFile[] = "tessalune_listcheck.so";
inline constexpr char kListCheckEntrySymbol[] = "tessalune_new_list_check_window";

} // namespace ui::lists
