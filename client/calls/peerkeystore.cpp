#include "client/calls/peerkeystore.h"

#include <QFileInfo>
#include <memory>

#include "client/seam/debuglog.h"
#include "client/store/databasemodule.h"
#include "platform/db/session.h"
#include "platform/db/tablestructure.h"

namespace peerkeystore_detail {

PeerKeyStore* chosen = nullptr;

// The table is open only while one of the store's calls runs: calls are rare, and the
// database folder's clean close then never finds it open.
struct OpenWhile {
  db::Table& table;
  ~OpenWhile() { table.Close(); }
};
std::unique_ptr<PeerKeyStore> program;
db::Session* programSession = nullptr;

// What a sealed secret is bound to: its table, field, account and public key, so that it
// opens nowhere else.
QByteArray sealContext(std::int32_t account, const QByteArray& pub) {
  QByteArray c("peerKey.secKey");
  c.append('\0');
  for (int i = 0; i < 4; ++i)
    c.append(static_cast<char>((static_cast<std::uint32_t>(account) >> (8 * i)) & 0xff));
  return c + pub;
}

}  // namespace peerkeystore_detail

db::TableDef PeerKeyStore::TableDef() {
  using db::FieldDef;
  using db::FieldType;
  db::TableDef t;
  t.name = QStringLiteral("peerKey");
  t.fields = {FieldDef{QStringLiteral("ID"), FieldType::Integer, 0, true},
              FieldDef{QStringLiteral("peerID"), FieldType::Integer, 0, true},
              FieldDef{QStringLiteral("pubKey"), FieldType::Blob},
              FieldDef{QStringLiteral("secKey"), FieldType::Blob}};
  t.primaryKey = {QStringLiteral("ID"), QStringLiteral("peerID")};
  t.description = QStringLiteral("1");
  return t;
}

PeerKeyStore::PeerKeyStore(db::Session* session, const QString& sealingKeyFile)
    : session_(session), table_(session), keyFile_(sealingKeyFile) {
  table_.SetTableName(TableDef().name);
  // A secret the table rewrites (sealed in place of the clear one) leaves no copy behind in
  // the file's free space.
  table_.SetScrubFreedSpace(true);
}

const db::SealingKey* PeerKeyStore::Key() {
  // A key that could not be had is looked for again at the next need.
  if (!key_ || !key_->valid()) key_ = db::SealingKey::Load(keyFile_);
  return key_->valid() ? &*key_ : nullptr;
}

PeerKeyStore::~PeerKeyStore() {
  table_.Close();
}

bool PeerKeyStore::Ready() {
  if (table_.Active()) return true;
  if (!session_) return false;
  if (!QFileInfo::exists(session_->TableFile(TableDef().name)) &&
      !db::CreateTable(*session_, TableDef()))
    return false;
  return table_.Open();
}

bool PeerKeyStore::Find(std::int32_t account, std::int32_t contact) {
  if (!Ready()) return false;
  return table_.Locate({QStringLiteral("ID"), QStringLiteral("peerID")}, {account, contact});
}

bool PeerKeyStore::Write(std::int32_t account, std::int32_t contact, const QByteArray& pub,
                         const QByteArray& secret) {
  if (!Ready()) return false;
  if (Find(account, contact)) {
    table_.Edit();
  } else {
    table_.Append();
    table_.FieldByName(QStringLiteral("ID")).SetAsInteger(account);
    table_.FieldByName(QStringLiteral("peerID")).SetAsInteger(contact);
  }
  table_.FieldByName(QStringLiteral("pubKey")).SetAsBytes(pub);
  if (secret.isEmpty())
    table_.FieldByName(QStringLiteral("secKey")).Clear();
  else
    table_.FieldByName(QStringLiteral("secKey")).SetAsBytes(secret);
  if (table_.Post()) return true;
  table_.Cancel();
  return false;
}

peer::handshake::Identity PeerKeyStore::OwnIdentity(std::int32_t account) {
  using peerkeystore_detail::sealContext;
  const peerkeystore_detail::OpenWhile open{table_};
  peer::handshake::Identity id;
  if (account == 0) return id;
  const db::SealingKey* key = Key();
  if (Find(account, 0)) {
    id.publicKey = table_.FieldByName(QStringLiteral("pubKey")).AsBytes();
    const QByteArray kept = table_.FieldByName(QStringLiteral("secKey")).AsBytes();
    const auto plainSize = static_cast<int>(peer::handshake::kIdentitySecretSize);
    if (kept.size() == plainSize) {
      // An earlier build kept the secret in the clear: sealed now, where a key can be had
      // (until then it is used as it stands).
      id.secretKey = kept;
      if (!id.valid()) return {};
      if (key) Write(account, 0, id.publicKey, key->Seal(kept, sealContext(account, id.publicKey)));
      return id;
    }
    // Without the key the kept pair cannot be opened now, but may be later: it stays.
    if (!key) return {};
    if (const auto plain = key->Open(kept, sealContext(account, id.publicKey))) {
      id.secretKey = *plain;
      if (id.valid()) return id;
    }
    DebugLog(QStringLiteral("call identity of %1: the kept key does not open with this user's "
                            "sealing key; a new one replaces it")
                 .arg(account));
  }
  // A pair that cannot be kept would change with every call, and one is never kept in the
  // clear: without the key, or when the write fails, the caller gets none.
  if (!key) return {};
  id = peer::handshake::Identity::Make();
  if (!id.valid()) return {};
  const QByteArray sealed = key->Seal(id.secretKey, sealContext(account, id.publicKey));
  if (sealed.isEmpty() || !Write(account, 0, id.publicKey, sealed)) return {};
  return id;
}

QByteArray PeerKeyStore::KeptKey(std::int32_t account, std::int32_t contact) {
  const peerkeystore_detail::OpenWhile open{table_};
  if (account == 0 || contact == 0 || !Find(account, contact)) return {};
  const QByteArray key = table_.FieldByName(QStringLiteral("pubKey")).AsBytes();
  return key.size() == static_cast<qsizetype>(peer::handshake::kIdentityKeySize) ? key
                                                                                 : QByteArray();
}

bool PeerKeyStore::Keep(std::int32_t account, std::int32_t contact, const QByteArray& key) {
  const peerkeystore_detail::OpenWhile open{table_};
  if (account == 0 || contact == 0 ||
      key.size() != static_cast<qsizetype>(peer::handshake::kIdentityKeySize))
    return false;
  return Write(account, contact, key, {});
}

PeerKeyStore* PeerKeys() {
  using namespace peerkeystore_detail;
  if (chosen) return chosen;
  db::Session* session = Form37 ? &Form37->DBISAMSession1 : nullptr;
  if (session != programSession) {
    program.reset();
    programSession = session;
    if (session) program = std::make_unique<PeerKeyStore>(session);
  }
  return program.get();
}

void SetPeerKeys(PeerKeyStore* store) {
  peerkeystore_detail::chosen = store;
}
