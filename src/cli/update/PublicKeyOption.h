// "--public-key KEY" of check and apply: the publisher's public key as text or as the path of
// its ".pub" file, so a publisher can try a signed release as a program built with the key.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace updatecli {

// Replaces every "--public-key KEY" by "--set PublicKeys=<keys>"; nothing when a KEY is neither
// a key nor a file of keys, with the reason in *error.
std::optional<QStringList> ExpandPublicKeyOption(const QStringList& arguments, QString* error);

} // namespace updatecli
