// Readable failure messages for Qt values in GoogleTest.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <ostream>

// GoogleTest calls a matching PrintTo to show a failing value, so strings print quoted.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Items are joined so a whole list reads as one quoted, comma-separated line.
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '"' << list.join(QStringLiteral("\", \"")).toStdString() << '"';
}

inline void PrintTo(const QDateTime& dt, std::ostream* os) {
    *os << dt.toString(Qt::ISODate).toStdString();
}
