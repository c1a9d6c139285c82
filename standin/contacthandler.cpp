/*
 * Handles the contact frames of a logged-in client. The constructor registers one member per frame
 * code with the server; each member checks the body's length, reads or changes accounts in the
 * server's store, and replies on the same connection. Friend and black lists each carry a stamp
 * that moves on through nextStamp only when the list really changes, and every handler that
 * changes an account ends by calling accountsChanged. Notices meant for another user go through
 * notify, which sends at once or queues a PendingNotice on that account. authRequest leaves the
 * requester in the target's authRequestsFrom, and authAnswer consumes that entry, so an answer
 * always needs an earlier request.
 */
#include "standin/contacthandler.h"

#include "platform/util/bytes.h"
#include "platform/util/zlib.h"
#include "standin/recordbytes.h"
#include "standin/server.h"
#include "standin/trace.h"
#include "standin/wire.h"

namespace standin {

namespace {
// Most numbers one record request may carry; userInfo closes the connection when there are more.
constexpr int kMaxRecordsAsked = 15;
// Most friends an account may hold; addFriend replies 2 once the list is full.
constexpr int kMaxFriends = 500;
// The request text a client may show: 24 units and a NUL.
constexpr int kMaxRequestUnits = 24;

// The number at the front of a 4-byte body; every caller checks the body is exactly 4 bytes first.
std::int32_t onlyNumber(const Frame& f) {
  return util::peek<std::int32_t>(f.body, 0);
}

// Removes every copy of n and advances the stamp only when something was removed, so a number that
// was not there leaves the stamp unchanged.
bool removeFrom(QList<std::int32_t>& list, std::uint8_t& stamp, std::int32_t n) {
  if (!list.removeAll(n)) return false;
  stamp = nextStamp(stamp);
  return true;
}
}  // namespace

// Each call binds a frame code to a member; the server hands frames with that code to it.
ContactHandler::ContactHandler(StandinServer& server) : server_(server) {
  server_.on(code::UserInfo, this, &ContactHandler::userInfo);
  server_.on(code::Profile, this, &ContactHandler::profile);
  server_.on(code::AddFriend, this, &ContactHandler::addFriend);
  server_.on(code::AuthRequest, this, &ContactHandler::authRequest);
  server_.on(code::AuthAnswer, this, &ContactHandler::authAnswer);
  server_.on(code::ToStrangers, this, &ContactHandler::toStrangers);
  server_.on(code::ToBlackList, this, &ContactHandler::toBlackList);
}

// Owners get their own full record; anyone else gets record::publicCopy, with counts true only
// when the viewer's own friend list holds the owner. An unknown viewer counts as no friend.
QByteArray ContactHandler::recordFor(const Account& owner, std::int32_t viewer) const {
  if (owner.number == viewer) return util::zCompress(owner.record);
  // The owner's "friends only" admits a viewer who keeps the owner among its friends, the
  // same rule the client's profile viewer applies.
  const Account* v = server_.accounts().find(viewer);
  const bool counts = v && v->friends.contains(owner.number);
  return util::zCompress(record::publicCopy(owner.record, counts));
}

// The black-list removal runs even when the number is already a friend, so this can return false
// yet still change the black list and its stamp.
bool ContactHandler::makeFriend(Account& a, std::int32_t number) {
  removeFrom(a.blackList, a.blackStamp, number);
  if (a.friends.contains(number)) return false;
  a.friends.append(number);
  a.friendStamp = nextStamp(a.friendStamp);
  return true;
}

// When sendTo fails the notice is stored on the target's account; a target with no account loses
// it.
void ContactHandler::notify(std::int32_t to, std::uint8_t code, const QByteArray& body,
                            const PendingNotice& whenOffline) {
  if (server_.sendTo(to, code, body)) return;
  if (Account* a = server_.accounts().find(to)) a->pending.append(whenOffline);
}

void ContactHandler::userInfo(ClientConnection& c, const Frame& f) {
  // Example: a 12-byte body asks for 3 records; 0 bytes, 13 bytes or 64 bytes (16 numbers) close
  // the connection.
  const qsizetype count = f.body.size() / 4;
  if (f.body.isEmpty() || f.body.size() % 4 != 0 || count > kMaxRecordsAsked)
    return c.closeBad("record request is not 1 to 15 numbers");
  util::ByteReader r(f.body);
  util::ByteWriter w;
  for (qsizetype i = 0; i < count; ++i) {
    const std::int32_t n = r.i32();
    const Account* a = server_.accounts().find(n);
    // Unknown numbers produce no entry, so the reply may hold fewer entries than asked, or none.
    if (!a) continue;
    const QByteArray stream = recordFor(*a, c.info().number);
    if (stream.size() > 255) {
      // An entry counts its stream in one byte; such a record can only travel as a profile.
      trace(QString("user %1: record stream of %2 bytes left out of a record reply")
                .arg(n)
                .arg(stream.size()));
      continue;
    }
    // Each entry is one length byte followed by that many bytes of compressed record.
    w.u8(static_cast<std::uint8_t>(stream.size())).bytes(stream);
  }
  c.send(code::UserInfo, w.data());
}

void ContactHandler::profile(ClientConnection& c, const Frame& f) {
  if (f.body.size() != 4) return c.closeBad("profile request is not 4 bytes");
  const std::int32_t n = onlyNumber(f);
  const Account* a = server_.accounts().find(n);
  // An unknown user gets no reply frame at all, only a trace line.
  if (!a) return trace(QString("profile of unknown user %1 asked").arg(n));
  util::ByteWriter w;
  w.i32(n).bytes(recordFor(*a, c.info().number));
  c.send(code::Profile, w.data());
}

void ContactHandler::addFriend(ClientConnection& c, const Frame& f) {
  if (f.body.size() != 4) return c.closeBad("add-friend request is not 4 bytes");
  const std::int32_t own = c.info().number;
  const std::int32_t n = onlyNumber(f);
  Account* me = server_.accounts().find(own);
  const Account* target = server_.accounts().find(n);
  if (!me) return c.closeBad("account vanished");
  // Reply layout: result byte, the number, a status byte (contactStatus only for result 0, else
  // 0), and for result 0 the record as this user may see it. 0 means on the list, 1 that the
  // target's mode asks authorisation, 2 refused.
  auto reply = [&](std::uint8_t result) {
    util::ByteWriter w;
    w.u8(result).i32(n).u8(result == 0 ? server_.contactStatus(n) : 0);
    // target cannot be null here, since a missing target already returned result 2.
    if (result == 0) w.bytes(recordFor(*target, own));
    c.send(code::AddFriend, w.data());
  };
  // Only the server's own account may put itself among its friends.
  const bool selfAllowed = own == kServerNumber;
  // These refusals come before the friend check, so a friend who is now on the target's black list
  // gets 2, not 0.
  if (!target || (n == own && !selfAllowed) || target->blackList.contains(own)) return reply(2);
  if (me->friends.contains(n)) return reply(0);
  // The limit applies only to new friends; one already listed was answered 0 above.
  if (me->friends.size() >= kMaxFriends) return reply(2);
  const std::uint8_t mode = record::authMode(target->record);
  if (mode == 1) return reply(1);
  // Any mode other than 0 and 1 refuses.
  if (mode != 0) return reply(2);
  // The addition is one-sided: only the requester's list changes, and the target just gets a
  // notice holding the requester's number.
  makeFriend(*me, n);
  reply(0);
  util::ByteWriter note(4);
  note.i32(own);
  notify(n, code::UserNotice, note.data(), {PendingNotice::Kind::UserNotice, own, {}});
  server_.accountsChanged();
}

void ContactHandler::authRequest(ClientConnection& c, const Frame& f) {
  const qsizetype n = f.body.size();
  // The body is a 4-byte number then UTF-16 text with its NUL; "hi" gives 4 + 4 + 2 = 10 bytes.
  // Fewer than 6 bytes, an odd size or a last unit that is not 0 closes the connection.
  if (n < 6 || n % 2 != 0 || util::peek<std::uint16_t>(f.body, n - 2) != 0)
    return c.closeBad("authorisation request without a NUL-terminated text");
  util::ByteReader r(f.body);
  const std::int32_t target = r.i32();
  // Longer text is cut to 24 UTF-16 units.
  const QString text = util::cutUtf16(r.utf16z(), kMaxRequestUnits);
  const std::int32_t own = c.info().number;
  Account* t = server_.accounts().find(target);
  // An unknown target or the user itself is dropped with a trace; a target whose black list holds
  // the requester drops it without one. No reply in either case.
  if (!t || target == own) return trace(QString("authorisation request to %1 dropped").arg(target));
  if (t->blackList.contains(own)) return;
  // Each requester appears at most once, however often it asks.
  if (!t->authRequestsFrom.contains(own)) t->authRequestsFrom.append(own);
  util::ByteWriter w;
  w.i32(own).utf16z(text);
  // A newer request from the same user replaces one that still waits.
  t->pending.removeIf([own](const PendingNotice& p) {
    return p.kind == PendingNotice::Kind::AuthRequest && p.from == own;
  });
  // The stored notice keeps the text so it can be given when the target is next reached.
  notify(target, code::AuthRequest, w.data(), {PendingNotice::Kind::AuthRequest, own, text});
  server_.accountsChanged();
}

void ContactHandler::authAnswer(ClientConnection& c, const Frame& f) {
  if (f.body.size() != 5) return c.closeBad("authorisation answer is not 5 bytes");
  util::ByteReader r(f.body);
  // Body: the answer byte (0 accept, 1 refuse, anything else closes the connection) then the
  // requester's number.
  const std::uint8_t answer = r.u8();
  const std::int32_t requester = r.i32();
  if (answer > 1) return c.closeBad(QString("authorisation answer %1").arg(answer));
  const std::int32_t own = c.info().number;
  Account* me = server_.accounts().find(own);
  Account* req = server_.accounts().find(requester);
  // Only a request that was made can be answered, so no one can add himself to a list.
  if (!me || !req || !me->authRequestsFrom.removeAll(requester))
    return trace(
        QString("user %1: answer to %2 without a request dropped").arg(own).arg(requester));
  util::ByteWriter w;
  w.u8(answer).i32(own);
  if (answer == 0) {
    // Accepting puts the answering user on the requester's list (and off its black list); the
    // answering user's own lists stay as they were.
    makeFriend(*req, own);
    w.u8(server_.contactStatus(own)).bytes(recordFor(*me, requester));
    notify(requester, code::AuthAnswer, w.data(), {PendingNotice::Kind::AuthAccepted, own, {}});
  } else {
    // A refusal carries a zero status and no record.
    w.u8(0);
    notify(requester, code::AuthAnswer, w.data(), {PendingNotice::Kind::AuthRefused, own, {}});
  }
  server_.accountsChanged();
}

void ContactHandler::toStrangers(ClientConnection& c, const Frame& f) {
  if (f.body.size() != 4) return c.closeBad("move to strangers is not 4 bytes");
  const std::int32_t n = onlyNumber(f);
  Account* me = server_.accounts().find(c.info().number);
  // Number 0 or the user itself is ignored, with no reply.
  if (!me || n == 0 || n == me->number) return;
  removeFrom(me->friends, me->friendStamp, n);
  removeFrom(me->blackList, me->blackStamp, n);
  // The body is echoed as confirmation even when the number was on neither list; the stamps then
  // stay unchanged.
  c.send(code::ToStrangers, f.body);
  server_.accountsChanged();
}

void ContactHandler::toBlackList(ClientConnection& c, const Frame& f) {
  if (f.body.size() != 4) return c.closeBad("move to black list is not 4 bytes");
  const std::int32_t n = onlyNumber(f);
  Account* me = server_.accounts().find(c.info().number);
  if (!me || n == 0 || n == me->number) return;
  removeFrom(me->friends, me->friendStamp, n);
  // A number already listed leaves blackStamp unchanged.
  if (!me->blackList.contains(n)) {
    me->blackList.append(n);
    me->blackStamp = nextStamp(me->blackStamp);
  }
  c.send(code::ToBlackList, f.body);
  server_.accountsChanged();
}

}  // namespace standin
