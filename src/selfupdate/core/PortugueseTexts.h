// The update engine's texts as a person reads them, in the program's Portuguese. The engine
// keeps its English texts for its log; the window and the command line translate them only
// when they show them.
#pragma once

#include <QString>

namespace selfupdate {

// The Portuguese of a transfer or engine error ("Couldn't connect to server", "Timeout was
// reached", ...); an error the program does not know is said in general terms, never in
// English.
QString PortugueseUpdateError(const QString& english);

// The Portuguese of one of the engine's captions and questions ("Download update files ?",
// "Connect to <server>", ...); any other text (the control file's own messages, written by
// whoever publishes the release) is shown as it is.
QString PortugueseUpdateText(const QString& english);

} // namespace selfupdate
