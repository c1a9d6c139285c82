#pragma once
// The account's stored system messages (table `sysMsg`, rows of the own number only), as the
// history window lists, opens and deletes them. Every value reaches the table as a bound
// value; a row is found again by its `serialnum`.
#include <QByteArray>
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A row as the history lists it.
struct SystemMessageRow {
  std::int32_t serialnum = 0;
  std::int32_t sender = 0;
  int kind = 0;
  double time = 0;  // TDateTime
};

// A row as it is opened again: with its blob for kinds 0, 4 and 5.
struct StoredSystemMessage {
  std::int32_t sender = 0;
  int kind = 0;
  double time = 0;
  QByteArray data;
};

// Rows older than this many whole days go when the history is read.
inline constexpr int kSystemMessageDays = 31;

// The clock the age of a row is taken from (the system's local time unless a test set one;
// an empty function puts the system's back).
void SetSystemMessageClock(std::function<QDateTime()> now);

// The own rows in index order; on the way, every own row whose age (now minus its time, in
// whole days, truncated) is above 31 days is deleted. Nothing without an open table.
std::vector<SystemMessageRow> ReadSystemMessageHistory();
// The row with the serial number; nothing when the table no longer holds it.
std::optional<StoredSystemMessage> FindSystemMessage(std::int32_t serialnum);
// Deletes the row with the serial number; false when it is not there.
bool DeleteSystemMessage(std::int32_t serialnum);
// Deletes every own row.
void DeleteAllSystemMessages();
