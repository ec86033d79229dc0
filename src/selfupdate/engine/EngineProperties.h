// Setting the engine's published properties by name from text, for command lines and tests:
// booleans as true/false, enumerations by their value names (UpdateType=ftpUpdate).
#pragma once

#include <QString>
#include <QStringList>

namespace selfupdate {

class TUpdateEngine;

// Empty on success; otherwise the reason, such as "unknown property: Foo".
QString SetEngineProperty(TUpdateEngine& engine, const QString& name, const QString& value);

// The names SetEngineProperty accepts, in the order of the engine's declaration.
QStringList EnginePropertyNames();

} // namespace selfupdate
