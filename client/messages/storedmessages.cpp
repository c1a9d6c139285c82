/*
 * Reads and deletes rows of table `message` for the own account. OwnQuery builds each query,
 * binding the own number and capping each body at kMaxBytes bytes. RowOf turns each result row
 * into a StoredMessage, and a failed select gives an empty list rather than a partial one. Without
 * an open database, readers give nothing and deletions report false or -1. DeleteStoredMessage
 * works through the table's filter instead of SQL.
 */
#include "client/messages/storedmessages.h"

#include "client/messages/messagebody.h"
#include "client/session/session.h"
#include "client/store/databasemodule.h"
#include "platform/db/query.h"

namespace storedmessages {

// The conversation's index (toID, ID, serialnum) answers these without touching other rows.
const char kNewest[] =
    "SELECT serialnum, type, msgDateTime, substr(message, 1, :size) FROM message "
    "WHERE toID = :ID AND ID = :contact ORDER BY serialnum DESC LIMIT :rows";
// Serial numbers only, ascending, without reading any bodies.
const char kSerials[] =
    "SELECT serialnum FROM message WHERE toID = :ID AND ID = :contact ORDER BY serialnum";
// BETWEEN includes both ends: first 10 and last 12 give rows 10, 11 and 12 of that conversation,
// where they exist.
const char kRange[] =
    "SELECT serialnum, type, msgDateTime, substr(message, 1, :size) FROM message "
    "WHERE toID = :ID AND ID = :contact AND serialnum BETWEEN :first AND :last "
    "ORDER BY serialnum";
// toID is required too, so a serial of a row that belongs to another account finds nothing.
const char kOne[] =
    "SELECT serialnum, type, msgDateTime, substr(message, 1, :size) FROM message "
    "WHERE serialnum = :serial AND toID = :ID";
// Row counts per contact of the own account; a contact without rows gets no entry.
const char kSizes[] = "SELECT ID, count(*) FROM message WHERE toID = :ID GROUP BY ID";
const char kDeleteConversation[] = "DELETE FROM message WHERE toID = :ID AND ID = :contact";

// A query of the own account over table `message`; null while the database is not open.
std::unique_ptr<db::Query> OwnQuery(const char* sql) {
  if (!Form37 || !Form37->DBISAMTable4.Active()) return nullptr;
  auto q = std::make_unique<db::Query>(&Form37->DBISAMSession1);
  q->SetSQL(QString::fromLatin1(sql), {QStringLiteral("message")});
  q->ParamByName(QStringLiteral("ID")).SetAsInteger(OwnUserNumber());
  // Every reader takes at most one body's buffer of a longer blob.
  q->ParamByName(QStringLiteral("size")).SetAsInteger(MessageBody::kMaxBytes);
  return q;
}

// Columns are taken by position, as every SELECT above lists them; any nonzero type counts as
// sent.
StoredMessage RowOf(const QVariantList& row) {
  StoredMessage m;
  m.serialnum = row[0].toInt();
  m.sent = row[1].toLongLong() != 0;
  m.time = row[2].toDouble();
  m.body = row[3].toByteArray();
  return m;
}

std::vector<StoredMessage> Rows(db::Query* q) {
  std::vector<StoredMessage> rows;
  // A select that fails discards the rows already read, so callers get all of them or none.
  if (q && !q->Select([&rows](const QVariantList& row) { rows.push_back(RowOf(row)); }))
    rows.clear();
  return rows;
}

}  // namespace storedmessages

std::vector<StoredMessage> NewestStoredMessages(std::int32_t contact, int limit) {
  // A zero or negative limit gives nothing without running a query.
  if (limit <= 0) return {};
  auto q = storedmessages::OwnQuery(storedmessages::kNewest);
  if (!q) return {};
  q->ParamByName(QStringLiteral("contact")).SetAsInteger(contact);
  q->ParamByName(QStringLiteral("rows")).SetAsInteger(limit);
  // Newest first, at most limit rows.
  return storedmessages::Rows(q.get());
}

std::vector<std::int32_t> ConversationSerials(std::int32_t contact) {
  std::vector<std::int32_t> serials;
  auto q = storedmessages::OwnQuery(storedmessages::kSerials);
  if (!q) return serials;
  q->ParamByName(QStringLiteral("contact")).SetAsInteger(contact);
  if (!q->Select([&serials](const QVariantList& row) { serials.push_back(row[0].toInt()); }))
    serials.clear();
  return serials;
}

std::vector<StoredMessage> ConversationRows(std::int32_t contact, std::int32_t first,
                                            std::int32_t last) {
  auto q = storedmessages::OwnQuery(storedmessages::kRange);
  if (!q) return {};
  q->ParamByName(QStringLiteral("contact")).SetAsInteger(contact);
  q->ParamByName(QStringLiteral("first")).SetAsInteger(first);
  q->ParamByName(QStringLiteral("last")).SetAsInteger(last);
  return storedmessages::Rows(q.get());
}

std::optional<StoredMessage> StoredMessageAt(std::int32_t serialnum) {
  auto q = storedmessages::OwnQuery(storedmessages::kOne);
  if (!q) return std::nullopt;
  q->ParamByName(QStringLiteral("serial")).SetAsInteger(serialnum);
  std::vector<StoredMessage> rows = storedmessages::Rows(q.get());
  // Should several rows match, only the first is returned.
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

std::optional<std::map<std::int32_t, int>> ConversationSizes() {
  std::map<std::int32_t, int> sizes;
  auto q = storedmessages::OwnQuery(storedmessages::kSizes);
  // A closed database and a failed select both give nullopt, so an empty map means the account has
  // no stored rows.
  if (!q ||
      !q->Select([&sizes](const QVariantList& row) { sizes[row[0].toInt()] = row[1].toInt(); }))
    return std::nullopt;
  return sizes;
}

bool DeleteStoredMessage(std::int32_t serialnum) {
  if (!Form37 || !Form37->DBISAMTable4.Active()) return false;
  db::Table& t = Form37->DBISAMTable4;
  // This filters on serialnum alone and is left set afterwards; StoreChatMessage clears it before
  // setting its own.
  t.SetFilter({{QStringLiteral("serialnum"), serialnum}});
  const bool found = !t.IsEmpty();
  if (found) {
    t.First();
    t.Delete();
  }
  return found;
}

// -1 means the database was not open; otherwise ExecSQL's result is returned as it stands.
int DeleteConversation(std::int32_t contact) {
  auto q = storedmessages::OwnQuery(storedmessages::kDeleteConversation);
  if (!q) return -1;
  q->ParamByName(QStringLiteral("contact")).SetAsInteger(contact);
  return q->ExecSQL();
}
