#pragma once
// Chat messages from other users, as the server delivers them at once (FrameMessage: the
// sender, its portrait, the compressed body) or after a login (FrameOfflineMessage: with the
// time it was sent, in UTC, before the body).
//
// A message from a black-listed sender is dropped, and so is one from anyone who is not a
// friend while the account refuses messages from strangers; so is a body too short to hold
// a stream, and one whose stream does not inflate. Otherwise the message sound plays, the
// message is stored in the history and queued as unread, the sender's group counts it and
// the sender's button flashes; a sender in no group first gets a stranger button (and row).
// The unread queue and the strangers are bounded (MessageQueue, kMaxMessageStrangers): a
// message beyond them is stored in the history only.
#include <QDateTime>
#include <cstdint>
#include <functional>

#include "client/seam/serverframe.h"

class ContactModel;
class ContactMoves;
class FrameTable;
class MessageQueue;
class PackedMessage;

// The local TDateTime of a UTC TDateTime, by the rules the system's time zone has for that
// date (daylight saving included).
double LocalTimeOfUtc(double utc);

class MessageFrames {
 public:
  using Clock = std::function<QDateTime()>;
  // Senders in no group that messages may add to the strangers; a message of a further one
  // is kept in the history only.
  static constexpr int kMaxMessageStrangers = 500;

  MessageFrames(ContactModel& model, ContactMoves& moves, MessageQueue& queue, Clock now = {});

  void Install(FrameTable& table);
  void Dispatch(const FrameView& f);

  void Message(const FrameView& f);
  void OfflineMessage(const FrameView& f);

 private:
  // Whether a message from the sender is dropped unseen.
  bool Refused(std::int32_t sender) const;
  void Receive(std::int32_t sender, std::uint8_t portrait, const PackedMessage& message,
               double time);

  ContactModel& model_;
  ContactMoves& moves_;
  MessageQueue& queue_;
  Clock now_;
};
