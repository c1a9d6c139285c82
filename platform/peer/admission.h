#pragma once
// The proofs by which the two sides of a call show each other that they hold the call's
// secret without sending it: each answers the other's random nonce with a keyed hash.
#include <QByteArray>

#include "platform/peer/wire.h"

namespace peer::admission {

// The host's proof answers the dialler's nonce, the dialler's proof the host's; the role byte
// keeps one from being replayed as the other.
wire::Mac HostProof(const QByteArray& secret, const wire::Nonce& diallerNonce,
                    const wire::Nonce& hostNonce);
wire::Mac DiallerProof(const QByteArray& secret, const wire::Nonce& hostNonce,
                       const wire::Nonce& diallerNonce);
// Compares in a time that does not depend on where the two differ.
bool SameMac(const wire::Mac& a, const wire::Mac& b);

wire::Nonce RandomNonce();
// A random player id, never 0 and never `other`.
PlayerId RandomPlayerId(PlayerId other = 0);

}  // namespace peer::admission
