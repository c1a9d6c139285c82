#pragma once
// The identity keys of calls, kept in the account's encrypted store in a table of their own
// beside the six ("peerKey"): per local account its own signing key pair, made on first use,
// and for each contact the key its first call showed (trust on first use). A later call that
// shows another key is admitted only when the user trusts it; the new key is kept then.
//
// The own secret key is kept sealed with the user's sealing key (platform/db/sealingkey.h),
// never as it stands: the tables' password has a built-in default. A secret kept in the clear
// by an earlier build is sealed at its first use.
//
// Main thread. Without a store (no database, a failed write) or without the sealing key (its
// file cannot be read or made) a call still runs: with a key pair made for that call alone,
// and nothing kept. A sealed secret that the key does not open (the key file was lost and made
// anew, or is another user's) cannot be used again: the account gets a new pair in its place,
// which its contacts are asked to trust at their next call; the account's other rows and the
// contacts' keys stay as they are.
#include <QByteArray>
#include <cstdint>
#include <optional>

#include "platform/db/sealingkey.h"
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

  // `sealingKeyFile`: where the user's sealing key is kept (made at the first need).
  explicit PeerKeyStore(db::Session* session,
                        const QString& sealingKeyFile = db::SealingKey::DefaultFile());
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
  // The sealing key, loaded at its first need; null when it cannot be had.
  const db::SealingKey* Key();

  db::Session* session_;
  db::Table table_;
  QString keyFile_;
  std::optional<db::SealingKey> key_;
};

// The program's store, over the database module's session; null before it exists. Tests
// may put one of their own in its place (null: back to the program's).
PeerKeyStore* PeerKeys();
void SetPeerKeys(PeerKeyStore* store);
