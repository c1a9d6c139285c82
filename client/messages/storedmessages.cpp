#include "client/messages/storedmessages.h"

#include "client/messages/messagebody.h"
#include "client/session/session.h"
#include "client/store/databasemodule.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"

namespace storedmessages {

// The conversation's index (toID, ID, serialnum) answers this without touching other rows.
const char kNewest[] =
    "SELECT serialnum, type, msgDateTime, substr(message, 1, ?4) FROM message "
    "WHERE toID = ?1 AND ID = ?2 ORDER BY serialnum DESC LIMIT ?3";

}  // namespace storedmessages

std::vector<StoredMessage> NewestStoredMessages(std::int32_t contact, int limit) {
  std::vector<StoredMessage> rows;
  if (!Form37 || limit <= 0) return rows;
  db::Session& session = Form37->DBISAMSession1;
  db::Connection c;
  if (!session.FileKeys().open(c, session.TableFile(QStringLiteral("message")), false,
                               session.BusyTimeoutMs())) {
    db::ReportError(c.error());
    return rows;
  }
  db::Statement s(c, QString::fromLatin1(storedmessages::kNewest));
  if (!s.ok()) {
    db::ReportError(c.error());
    return rows;
  }
  s.bind(1, qint64(OwnUserNumber()));
  s.bind(2, qint64(contact));
  s.bind(3, qint64(limit));
  s.bind(4, qint64(MessageBody::kMaxBytes));
  rows.reserve(static_cast<size_t>(limit));
  while (s.next()) {
    StoredMessage m;
    m.serialnum = static_cast<std::int32_t>(s.columnInt(0));
    m.sent = s.columnInt(1) != 0;
    m.time = s.column(2).toDouble();
    m.body = s.column(3).toByteArray();
    rows.push_back(std::move(m));
  }
  if (s.failed()) db::ReportError(c.error());
  return rows;
}

bool DeleteStoredMessage(std::int32_t serialnum) {
  if (!Form37 || !Form37->DBISAMTable4.Active()) return false;
  db::Table& t = Form37->DBISAMTable4;
  t.SetFilter({{QStringLiteral("serialnum"), serialnum}});
  const bool found = !t.IsEmpty();
  if (found) {
    t.First();
    t.Delete();
  }
  return found;
}
