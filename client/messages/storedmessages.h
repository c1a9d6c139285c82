#pragma once
// Reading and deleting the stored rows of the own account's conversations (table `message`)
// for the history lists and the message manager. Every read is a reading query with bound
// values only, and reads only what its caller shows: the newest rows, the serial numbers of
// a conversation, or the rows of a range of them, straight from the index that orders a
// conversation by its rows' serial numbers.
#include <QByteArray>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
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

// The serial numbers of the conversation, oldest first; empty when it cannot be read.
std::vector<std::int32_t> ConversationSerials(std::int32_t contact);
// The conversation's rows whose serial numbers lie in [first, last], oldest first.
std::vector<StoredMessage> ConversationRows(
    std::int32_t contact, std::int32_t first = 0,
    std::int32_t last = std::numeric_limits<std::int32_t>::max());
// The own account's row `serialnum`; nothing when there is none.
std::optional<StoredMessage> StoredMessageAt(std::int32_t serialnum);
// How many rows each conversation of the own account holds (contacts without rows left out);
// nothing when the table cannot be read.
std::optional<std::map<std::int32_t, int>> ConversationSizes();

// Deletes the row `serialnum`; false when there is no such row.
bool DeleteStoredMessage(std::int32_t serialnum);
// Deletes every row of the conversation; the number deleted, -1 when the table failed.
int DeleteConversation(std::int32_t contact);
