/*
 * Routes the two incoming message frames to handlers that read the sender, the portrait and, for
 * offline frames, the sending time. The handlers drop refused senders and streams that
 * PackedMessage rejects, and pass the rest to Receive with a local TDateTime. Receive inflates the
 * stream as a check, then plays the sound and stores the history row before any bound is tested.
 * It then picks the sender's group, adding a stranger only while fewer than kMaxMessageStrangers
 * exist. Only a message the queue accepts changes the model, and the message windows are told
 * last.
 */
#include "client/messages/messageframes.h"

#include "client/contacts/contactmodel.h"
#include "client/contacts/contactmoves.h"
#include "client/contacts/messagequeue.h"
#include "client/frames/framebody.h"
#include "client/frames/frameroutes.h"
#include "client/frames/framesounds.h"
#include "client/messages/messagestore.h"
#include "client/messages/packedmessage.h"
#include "client/roles/messagewindows.h"
#include "client/seam/debuglog.h"
#include "client/seam/role.h"
#include "client/session/accountoptions.h"
#include "client/store/timestamps.h"
#include "platform/db/tdatetime.h"
#include "platform/util/bytes.h"

namespace {

// One table drives both installing and dispatching, so a frame kind listed here reaches both.
constexpr FrameRoute<MessageFrames> kMessageRoutes[] = {
    {FrameMessage, &MessageFrames::Message},
    {FrameOfflineMessage, &MessageFrames::OfflineMessage},
};

// The fixed parts before the stream, which must hold at least one byte.
constexpr int kMessageHead = 5;   // sender, portrait
// 4 bytes of sender, 1 of portrait, 8 of sending time: 5 + 8 = 13.
constexpr int kOfflineHead = 13;  // sender, portrait, time of sending

}  // namespace

// A value that gives no valid QDateTime comes back unchanged; in a zone two hours ahead, day 45000
// at noon UTC gives 45000.5833.
double LocalTimeOfUtc(double utc) {
  const QDateTime wall = db::FromTDateTime(utc);
  if (!wall.isValid()) return utc;
  // The same day and time read as UTC, then shown in the zone that held on that date.
  return db::ToTDateTime(QDateTime(wall.date(), wall.time(), Qt::UTC));
}

// An empty clock is replaced by the system's local time, so now_ is always callable.
MessageFrames::MessageFrames(ContactModel& model, ContactMoves& moves, MessageQueue& queue,
                             Clock now)
    : model_(model),
      moves_(moves),
      queue_(queue),
      now_(now ? std::move(now) : [] { return QDateTime::currentDateTime(); }) {}

void MessageFrames::Install(FrameTable& table) {
  InstallFrameRoutes(table, this, kMessageRoutes);
}

void MessageFrames::Dispatch(const FrameView& f) {
  RouteFrame(this, kMessageRoutes, f);
}

// The black list wins; with noStrangerMsg set, only friends get through, strangers already listed
// included.
bool MessageFrames::Refused(std::int32_t sender) const {
  if (model_.Contains(ContactGroup::BlackList, sender)) return true;
  return CurrentOptions.noStrangerMsg && !model_.Contains(ContactGroup::Friends, sender);
}

void MessageFrames::Message(const FrameView& f) {
  if (BodyTooShort(f, kMessageHead + 1, "message")) return;
  util::ByteReader r(f.body, f.length);
  const std::int32_t sender = r.i32();
  const std::uint8_t portrait = r.u8();
  // The sender is checked before the stream is taken, so a refused sender's stream is never
  // examined.
  if (!IsFrameUserNumber(sender, "message") || Refused(sender)) return;
  const auto message = PackedMessage::OfStream(r.rest());
  if (!message) return;
  // An immediate message is dated by the clock at arrival.
  Receive(sender, portrait, *message, db::ToTDateTime(now_()));
}

void MessageFrames::OfflineMessage(const FrameView& f) {
  if (BodyTooShort(f, kOfflineHead + 1, "offline message")) return;
  util::ByteReader r(f.body, f.length);
  const std::int32_t sender = r.i32();
  const std::uint8_t portrait = r.u8();
  const double sentUtc = r.f64();
  if (!IsFrameUserNumber(sender, "offline message") || Refused(sender)) return;
  const auto message = PackedMessage::OfStream(r.rest());
  if (!message) return;
  // A time no clock can have given is taken as now.
  double time = db::ToTDateTime(now_());
  if (IsPlausibleTime(sentUtc))
    time = LocalTimeOfUtc(sentUtc);
  else
    DebugLog(QStringLiteral("offline message time %1 is no date; taken as now").arg(sentUtc));
  Receive(sender, portrait, *message, time);
}

void MessageFrames::Receive(std::int32_t sender, std::uint8_t portrait,
                            const PackedMessage& message, double time) {
  // This inflation decides the drop, so the sound and the history never see a bad stream;
  // StoreChatMessage inflates again for its row.
  std::optional<QByteArray> body = message.Inflate();
  if (!body) {
    DebugLog(QStringLiteral("message of %1 does not inflate; dropped").arg(sender));
    return;
  }
  // The sound plays before any bound is tested, so a message kept in the history only still
  // sounds.
  PlayFrameSound(QStringLiteral("msg.wav"));
  // The history takes every message; what does not fit the bounds below is kept there only.
  StoreChatMessage(sender, false, message, time);

  ContactGroup g = ContactGroup::Friends;
  if (!model_.Contains(ContactGroup::Friends, sender)) {
    g = ContactGroup::Strangers;
    if (!model_.Contains(ContactGroup::Strangers, sender)) {
      // Only new senders meet this bound: with 500 strangers listed, an unlisted sender gets no
      // button, while a listed stranger still queues.
      if (model_.Count(ContactGroup::Strangers) >= kMaxMessageStrangers) {
        DebugLog(QStringLiteral("message of %1: %2 strangers already; kept in the history only")
                     .arg(sender)
                     .arg(kMaxMessageStrangers));
        return;
      }
      // g is already Strangers here, so everything below updates the group the new button joined.
      moves_.AddStrangerForMessage(sender, portrait);
    }
  }
  // A full queue returns before any model change, so the unread counts and flashing match what is
  // queued.
  if (!queue_.Add(sender, QueuedMessage{std::move(*body), time})) {
    DebugLog(QStringLiteral("message of %1: the unread messages are full; kept in the history only")
                 .arg(sender));
    return;
  }
  if (g == ContactGroup::Strangers) model_.RaiseStrangerTag(sender);
  model_.ChangeUnreadCount(g, 1);
  // The group's header takes the image index of the sender's entry, when one is found.
  if (const ContactEntry* e = model_.Find(g, sender))
    model_.SetHeaderImage(g, e->contact.imageIndex);
  model_.AddFlashing(sender);
  model_.MessagesChanged(sender);
  model_.SortContactGroup(g);
  // Told after the queue and the model have changed, so the windows find the message queued.
  Role<MessageWindows>::Get().MoreQueued(sender);
}
