// The call's peer session libraries: ENet (its transport) and libsodium (its key exchange and
// the sealing of its packets), loaded when a call first opens a session instead of when the
// program starts: the login window uses neither. Each function here has the name and
// signature of the library's own export and forwards to it, as codecexports.cpp does for the
// codecs.
//
// A library that cannot be loaded (a damaged install) does not stop the program: its functions
// answer as the library does when it fails, so the session refuses to start
// (peer::SessionCore::Start), and the reason is printed once.
#include <enet/enet.h>
#include <sodium.h>

#include <cstring>

#include "platform/util/libraryfiles.h"
#include "platform/util/ondemandlibrary.h"

namespace peerexports_cpp {

util::OnDemandLibrary& Enet() {
  static util::OnDemandLibrary lib(util::EnetLibraryFile());
  return lib;
}
util::OnDemandLibrary& Sodium() {
  static util::OnDemandLibrary lib(util::SodiumLibraryFile());
  return lib;
}

}  // namespace peerexports_cpp

using namespace peerexports_cpp;

// ENet: every session starts with enet_initialize and enet_host_create, which load it; the
// other functions take a host, a peer or a packet that only the loaded library can have made.

int enet_initialize(void) {
  TOLBRIN_FORWARD(Enet(), enet_initialize);
  return real ? real() : -1;
}
int enet_address_set_host_ip(ENetAddress* address, const char* hostName) {
  TOLBRIN_FORWARD(Enet(), enet_address_set_host_ip);
  return real ? real(address, hostName) : -1;
}
ENetHost* enet_host_create(const ENetAddress* address, size_t peerCount, size_t channelLimit,
                           enet_uint32 incomingBandwidth, enet_uint32 outgoingBandwidth) {
  TOLBRIN_FORWARD(Enet(), enet_host_create);
  return real ? real(address, peerCount, channelLimit, incomingBandwidth, outgoingBandwidth)
              : nullptr;
}
void enet_host_destroy(ENetHost* host) {
  if (!Enet().Loaded()) return;
  TOLBRIN_FORWARD(Enet(), enet_host_destroy);
  if (real) real(host);
}
ENetPeer* enet_host_connect(ENetHost* host, const ENetAddress* address, size_t channelCount,
                            enet_uint32 data) {
  if (!Enet().Loaded()) return nullptr;
  TOLBRIN_FORWARD(Enet(), enet_host_connect);
  return real ? real(host, address, channelCount, data) : nullptr;
}
int enet_host_service(ENetHost* host, ENetEvent* event, enet_uint32 timeout) {
  if (!Enet().Loaded()) return -1;
  TOLBRIN_FORWARD(Enet(), enet_host_service);
  return real ? real(host, event, timeout) : -1;
}
void enet_host_flush(ENetHost* host) {
  if (!Enet().Loaded()) return;
  TOLBRIN_FORWARD(Enet(), enet_host_flush);
  if (real) real(host);
}
int enet_socket_get_address(ENetSocket socket, ENetAddress* address) {
  if (!Enet().Loaded()) return -1;
  TOLBRIN_FORWARD(Enet(), enet_socket_get_address);
  return real ? real(socket, address) : -1;
}
int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
                     size_t bufferCount) {
  if (!Enet().Loaded()) return -1;
  TOLBRIN_FORWARD(Enet(), enet_socket_send);
  return real ? real(socket, address, buffers, bufferCount) : -1;
}
ENetPacket* enet_packet_create(const void* data, size_t dataLength, enet_uint32 flags) {
  if (!Enet().Loaded()) return nullptr;
  TOLBRIN_FORWARD(Enet(), enet_packet_create);
  return real ? real(data, dataLength, flags) : nullptr;
}
void enet_packet_destroy(ENetPacket* packet) {
  if (!Enet().Loaded()) return;
  TOLBRIN_FORWARD(Enet(), enet_packet_destroy);
  if (real) real(packet);
}
int enet_peer_send(ENetPeer* peer, enet_uint8 channelID, ENetPacket* packet) {
  if (!Enet().Loaded()) return -1;
  TOLBRIN_FORWARD(Enet(), enet_peer_send);
  return real ? real(peer, channelID, packet) : -1;
}
void enet_peer_timeout(ENetPeer* peer, enet_uint32 timeoutLimit, enet_uint32 timeoutMinimum,
                       enet_uint32 timeoutMaximum) {
  if (!Enet().Loaded()) return;
  TOLBRIN_FORWARD(Enet(), enet_peer_timeout);
  if (real) real(peer, timeoutLimit, timeoutMinimum, timeoutMaximum);
}
void enet_peer_reset(ENetPeer* peer) {
  if (!Enet().Loaded()) return;
  TOLBRIN_FORWARD(Enet(), enet_peer_reset);
  if (real) real(peer);
}
void enet_peer_disconnect_now(ENetPeer* peer, enet_uint32 data) {
  if (!Enet().Loaded()) return;
  TOLBRIN_FORWARD(Enet(), enet_peer_disconnect_now);
  if (real) real(peer, data);
}
void enet_peer_disconnect_later(ENetPeer* peer, enet_uint32 data) {
  if (!Enet().Loaded()) return;
  TOLBRIN_FORWARD(Enet(), enet_peer_disconnect_later);
  if (real) real(peer, data);
}

// libsodium: the session calls sodium_init before any other of its functions, and that loads
// it; a failed call answers -1, as the library's own failures do.

int sodium_init(void) {
  TOLBRIN_FORWARD(Sodium(), sodium_init);
  return real ? real() : -1;
}
void sodium_memzero(void* const pnt, const size_t len) {
  // The session's key holders wipe themselves whether or not the library was ever loaded (then
  // they hold nothing secret), and a wipe must not load it.
  if (!Sodium().Loaded()) {
    explicit_bzero(pnt, len);
    return;
  }
  TOLBRIN_FORWARD(Sodium(), sodium_memzero);
  if (real)
    real(pnt, len);
  else
    explicit_bzero(pnt, len);
}
int crypto_sign_keypair(unsigned char* pk, unsigned char* sk) {
  TOLBRIN_FORWARD(Sodium(), crypto_sign_keypair);
  return real ? real(pk, sk) : -1;
}
int crypto_sign_detached(unsigned char* sig, unsigned long long* siglen_p, const unsigned char* m,
                         unsigned long long mlen, const unsigned char* sk) {
  TOLBRIN_FORWARD(Sodium(), crypto_sign_detached);
  return real ? real(sig, siglen_p, m, mlen, sk) : -1;
}
int crypto_sign_verify_detached(const unsigned char* sig, const unsigned char* m,
                                unsigned long long mlen, const unsigned char* pk) {
  TOLBRIN_FORWARD(Sodium(), crypto_sign_verify_detached);
  return real ? real(sig, m, mlen, pk) : -1;
}
int crypto_kx_keypair(unsigned char pk[crypto_kx_PUBLICKEYBYTES],
                      unsigned char sk[crypto_kx_SECRETKEYBYTES]) {
  TOLBRIN_FORWARD(Sodium(), crypto_kx_keypair);
  return real ? real(pk, sk) : -1;
}
int crypto_kx_client_session_keys(unsigned char rx[crypto_kx_SESSIONKEYBYTES],
                                  unsigned char tx[crypto_kx_SESSIONKEYBYTES],
                                  const unsigned char client_pk[crypto_kx_PUBLICKEYBYTES],
                                  const unsigned char client_sk[crypto_kx_SECRETKEYBYTES],
                                  const unsigned char server_pk[crypto_kx_PUBLICKEYBYTES]) {
  TOLBRIN_FORWARD(Sodium(), crypto_kx_client_session_keys);
  return real ? real(rx, tx, client_pk, client_sk, server_pk) : -1;
}
int crypto_kx_server_session_keys(unsigned char rx[crypto_kx_SESSIONKEYBYTES],
                                  unsigned char tx[crypto_kx_SESSIONKEYBYTES],
                                  const unsigned char server_pk[crypto_kx_PUBLICKEYBYTES],
                                  const unsigned char server_sk[crypto_kx_SECRETKEYBYTES],
                                  const unsigned char client_pk[crypto_kx_PUBLICKEYBYTES]) {
  TOLBRIN_FORWARD(Sodium(), crypto_kx_server_session_keys);
  return real ? real(rx, tx, server_pk, server_sk, client_pk) : -1;
}
int crypto_kdf_derive_from_key(unsigned char* subkey, size_t subkey_len, uint64_t subkey_id,
                               const char ctx[crypto_kdf_CONTEXTBYTES],
                               const unsigned char key[crypto_kdf_KEYBYTES]) {
  TOLBRIN_FORWARD(Sodium(), crypto_kdf_derive_from_key);
  return real ? real(subkey, subkey_len, subkey_id, ctx, key) : -1;
}
int crypto_generichash_init(crypto_generichash_state* state, const unsigned char* key,
                            const size_t keylen, const size_t outlen) {
  TOLBRIN_FORWARD(Sodium(), crypto_generichash_init);
  return real ? real(state, key, keylen, outlen) : -1;
}
int crypto_generichash_update(crypto_generichash_state* state, const unsigned char* in,
                              unsigned long long inlen) {
  TOLBRIN_FORWARD(Sodium(), crypto_generichash_update);
  return real ? real(state, in, inlen) : -1;
}
int crypto_generichash_final(crypto_generichash_state* state, unsigned char* out,
                             const size_t outlen) {
  TOLBRIN_FORWARD(Sodium(), crypto_generichash_final);
  return real ? real(state, out, outlen) : -1;
}
int crypto_aead_chacha20poly1305_ietf_encrypt(unsigned char* c, unsigned long long* clen_p,
                                              const unsigned char* m, unsigned long long mlen,
                                              const unsigned char* ad, unsigned long long adlen,
                                              const unsigned char* nsec, const unsigned char* npub,
                                              const unsigned char* k) {
  TOLBRIN_FORWARD(Sodium(), crypto_aead_chacha20poly1305_ietf_encrypt);
  return real ? real(c, clen_p, m, mlen, ad, adlen, nsec, npub, k) : -1;
}
int crypto_aead_chacha20poly1305_ietf_decrypt(unsigned char* m, unsigned long long* mlen_p,
                                              unsigned char* nsec, const unsigned char* c,
                                              unsigned long long clen, const unsigned char* ad,
                                              unsigned long long adlen, const unsigned char* npub,
                                              const unsigned char* k) {
  TOLBRIN_FORWARD(Sodium(), crypto_aead_chacha20poly1305_ietf_decrypt);
  return real ? real(m, mlen_p, nsec, c, clen, ad, adlen, npub, k) : -1;
}
