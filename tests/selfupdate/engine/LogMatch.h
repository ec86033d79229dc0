// Comparing log lines with expected lines that hold placeholders: {temp} stands for the path
// of a "WUPD" temporary file, anything else is matched literally after substitution.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace enginetest {

QStringList Substitute(const QStringList& lines, const QMap<QString, QString>& values);
// Empty when the lines match; otherwise a readable difference.
QString CompareLines(const QStringList& expected, const QStringList& actual);

} // namespace enginetest
