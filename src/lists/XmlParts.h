// Small helpers for reading the XML parts of workbooks with Qt's stream reader.
#pragma once

#include "lists/ListError.h"

#include <QXmlStreamReader>

#include <string>

namespace lists {

// The attribute of the current element with this local name, whatever its prefix ("r:id",
// "table:name"); empty when absent.
inline std::string Attribute(const QXmlStreamAttributes& attributes, QStringView localName) {
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == localName)
            return attribute.value().toString().toStdString();
    }
    return {};
}

inline std::string Attribute(const QXmlStreamReader& xml, QStringView localName) {
    return Attribute(xml.attributes(), localName);
}

inline void RequireWellFormed(const QXmlStreamReader& xml, const std::string& part) {
    if (xml.hasError())
        throw ListError("O livro está danificado: " + part + " não é XML válido (" +
                        xml.errorString().toStdString() + ").");
}

} // namespace lists
