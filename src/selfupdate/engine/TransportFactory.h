// Picks the transport of an UpdateType: the engine's operations work on the Transport interface
// and its traits, never on the type itself.
#pragma once

#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/transport/Transport.h"

#include <memory>

namespace selfupdate {

// What a transport of this type offers, known without opening anything.
TransportTraits TraitsOf(TUpdateType type);

// A new, unconnected transport; null when its library cannot start.
std::shared_ptr<Transport> MakeTransport(TUpdateType type, const TransportSettings& settings);

} // namespace selfupdate
