#pragma once
// The identity keys of calls, kept in the account's encrypted store in a table of their own
// beside the six ("peerKey"): per local account its own signing key pair, made on first use,
// and for each contact the key its first call showed (trust on first use). A later call that
// shows another key is admitted only when the user trusts it; the new key is kept then.
//
// Main thread. Without a store (no database, a failed write) a call still runs: with a key
// pair made for that call alone, and nothing kept.
#include <QByteArray>
#include <cstdint>

#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "platform/peer/handshake.h"

namespace db {
class Session;
}

class PeerKeyStore {
 public:
  // ID: the local account; peerID: the contact (0: the account's own key pair); pubKey and,
  // for the own pair only, secKey.
  static db::TableDef TableDef();

  explicit PeerKeyStore(db::Session* session);
  ~PeerKeyStore();

  // The account's key pair; made and kept when it has none. Invalid when it cannot be kept.
  peer::handshake::Identity OwnIdentity(std::int32_t account);
  // The key kept for `contact`, or empty.
  QByteArray KeptKey(std::int32_t account, std::int32_t contact);
  // Keeps `key` for `contact` in place of any earlier one; false when it cannot be written.
  bool Keep(std::int32_t account, std::int32_t contact, const QByteArray& key);

 private:
  bool Ready();
  bool Find(std::int32_t account, std::int32_t contact);
  bool Write(std::int32_t account, std::int32_t contact, const QByteArray& pub,
             const QByteArray& secret);
  db::Session* session_;
  db::Table table_;
};

// The program's store, over the database module's session; null before it exists. Tests
// may put one of their own in its place (null: back to the program's).
PeerKeyStore* PeerKeys();
void SetPeerKeys(PeerKeyStore* store);
