/*
 * Reads and prunes the system-message rows through the database form's fifth table, which must
 * already be open. Each public function filters it, to the own number or to one serialnum, works
 * on the rows and clears the filter before returning, so the shared table is left unfiltered. The
 * clock is a replaceable function, so age checks can run against a fixed time.
 */
#include "client/social/systemmessagehistory.h"

#include <cmath>

#include "client/frames/systemmessages.h"
#include "client/session/session.h"
#include "client/store/databasemodule.h"
#include "platform/db/tdatetime.h"

namespace systemmessagehistory {

// A function-local static: it exists before any caller sets it and stays empty until then.
std::function<QDateTime()>& Clock() {
  static std::function<QDateTime()> clock;
  return clock;
}

double Now() {
  return db::ToTDateTime(Clock() ? Clock()() : QDateTime::currentDateTime());
}

db::Table* OpenTable() {
  // Null when the database form is gone or the table is closed; every caller then does nothing.
  return Form37 && Form37->DBISAMTable5.Active() ? &Form37->DBISAMTable5 : nullptr;
}

// The table shows the own rows, in conversation order.
db::Table* OwnRows() {
  db::Table* t = OpenTable();
  if (!t) return nullptr;
  // The checksum index gives the listing order; RowOf goes back to the default index with an empty
  // name.
  t->SetIndexName(QStringLiteral("sysMsgCheckSum"));
  t->SetFilter({{QStringLiteral("toID"), OwnUserNumber()}});
  t->First();
  return t;
}

// The table shows the row with the serial number, if it is still there.
db::Table* RowOf(std::int32_t serialnum) {
  db::Table* t = OpenTable();
  if (!t) return nullptr;
  t->SetIndexName(QString());
  t->SetFilter({{QStringLiteral("serialnum"), serialnum}});
  t->First();
  // When nothing matches, the filter is cleared here, because callers clear it only on success.
  if (!t->Eof()) return t;
  t->ClearFilter();
  return nullptr;
}

bool HasBlob(int kind) {
  return kind == SysMsgAuthRequest || kind == SysMsgBroadcast || kind == SysMsgLoggedInElsewhere;
}

// Deletes the current row; when that fails the cursor goes on to the next all the same.
void DeleteCurrent(db::Table& t) {
  // Without Next after a failed delete, the loops over Eof in the read and delete-all functions
  // would stay on the same row forever.
  if (!t.Delete()) t.Next();
}

}  // namespace systemmessagehistory

void SetSystemMessageClock(std::function<QDateTime()> now) {
  systemmessagehistory::Clock() = std::move(now);
}

std::vector<SystemMessageRow> ReadSystemMessageHistory() {
  using namespace systemmessagehistory;
  std::vector<SystemMessageRow> rows;
  db::Table* t = OwnRows();
  if (!t) return rows;
  const double now = Now();
  while (!t->Eof()) {
    const double time = t->FieldByName(QStringLiteral("msgDateTime")).AsDateTime();
    // Example: now 40.7 and time 9.2 give 31.5, truncated to 31, and the row is kept; time 8.5
    // gives 32.2, truncated to 32, and the row is deleted. A deletion moves the cursor, so there
    // is no Next on that path.
    if (std::trunc(now - time) > kSystemMessageDays) {
      DeleteCurrent(*t);
      continue;
    }
    SystemMessageRow r;
    r.serialnum = t->FieldByName(QStringLiteral("serialnum")).AsInteger();
    r.sender = t->FieldByName(QStringLiteral("ID")).AsInteger();
    r.kind = t->FieldByName(QStringLiteral("type")).AsInteger();
    r.time = time;
    rows.push_back(r);
    t->Next();
  }
  t->ClearFilter();
  return rows;
}

std::optional<StoredSystemMessage> FindSystemMessage(std::int32_t serialnum) {
  using namespace systemmessagehistory;
  db::Table* t = RowOf(serialnum);
  if (!t) return std::nullopt;
  StoredSystemMessage m;
  m.sender = t->FieldByName(QStringLiteral("ID")).AsInteger();
  m.kind = t->FieldByName(QStringLiteral("type")).AsInteger();
  m.time = t->FieldByName(QStringLiteral("msgDateTime")).AsDateTime();
  if (HasBlob(m.kind)) m.data = t->FieldByName(QStringLiteral("message")).AsBytes();
  t->ClearFilter();
  return m;
}

bool DeleteSystemMessage(std::int32_t serialnum) {
  db::Table* t = systemmessagehistory::RowOf(serialnum);
  if (!t) return false;
  const bool deleted = t->Delete();
  t->ClearFilter();
  return deleted;
}

void DeleteAllSystemMessages() {
  db::Table* t = systemmessagehistory::OwnRows();
  if (!t) return;
  while (!t->Eof()) systemmessagehistory::DeleteCurrent(*t);
  t->ClearFilter();
}
