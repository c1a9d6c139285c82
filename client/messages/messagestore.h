#pragma once
// The conversation history: every message sent or received, one row of table `message` each,
// at most 99 rows per conversation.
#include <QDateTime>
#include <cstdint>

class PackedMessage;

inline constexpr int kMaxConversationRows = 99;

// Stores one message of the own account with `contact` (`sent` for the own ones) at `time`
// (TDateTime): the body the message inflates to, then, when the conversation holds more
// than 99 rows, its oldest row goes; a contact neither among the friends nor on the black
// list gets its row in table `stranger`, where the message manager finds its conversation. A
// message that does not inflate is not stored. Returns whether a row was written.
bool StoreChatMessage(std::int32_t contact, bool sent, const PackedMessage& message, double time);
