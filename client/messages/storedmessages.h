#pragma once
// Reading and deleting the stored rows of one conversation (table `message`) for the history
// lists. Only the rows a list shows are read: the newest ones, straight from the index that
// orders a conversation by its rows' serial numbers.
#include <QByteArray>
#include <cstdint>
#include <vector>

struct StoredMessage {
  std::int32_t serialnum = 0;
  bool sent = false;  // written by the own user
  double time = 0;    // TDateTime, local time
  QByteArray body;    // the MessageBody bytes as stored (at most one body's buffer is read)
};

// How many rows a history list shows.
inline constexpr int kHistoryRows = 30;

// The newest `limit` rows of the own account's conversation with `contact`, newest first.
// Empty when the table cannot be read.
std::vector<StoredMessage> NewestStoredMessages(std::int32_t contact, int limit = kHistoryRows);

// Deletes the row `serialnum`; false when there is no such row.
bool DeleteStoredMessage(std::int32_t serialnum);
