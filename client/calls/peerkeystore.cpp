#include "client/calls/peerkeystore.h"

#include <QFileInfo>
#include <memory>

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

PeerKeyStore::PeerKeyStore(db::Session* session) : session_(session), table_(session) {
  table_.SetTableName(TableDef().name);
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
  const peerkeystore_detail::OpenWhile open{table_};
  peer::handshake::Identity id;
  if (account == 0) return id;
  if (Find(account, 0)) {
    id.publicKey = table_.FieldByName(QStringLiteral("pubKey")).AsBytes();
    id.secretKey = table_.FieldByName(QStringLiteral("secKey")).AsBytes();
    if (id.valid()) return id;
  }
  id = peer::handshake::Identity::Make();
  // A pair that cannot be kept would change with every call: the caller gets none.
  if (!id.valid() || !Write(account, 0, id.publicKey, id.secretKey)) return {};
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
