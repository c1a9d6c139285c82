/*
 * Handles messages, searches and call setup. message checks the stream, acknowledges it to the
 * sender, then forwards it to an online target or stores it on the target's account under a cap.
 * Listing searches list online users by flag bits and area, sorted and paged 15 at a time, with
 * the page kept in the session's searchPage; the custom search scans all accounts by number,
 * nickname or e-mail. A call request records the callee in the caller's callingPeer, and
 * callSignal accepts an answer only from that callee, clears the field, and forwards the answer to
 * the caller.
 */
#include "standin/messagehandler.h"

#include <zlib.h>

#include <QDateTime>

#include "platform/util/zlib.h"
#include "standin/recordbytes.h"
#include "standin/server.h"
#include "standin/trace.h"
#include "standin/wire.h"

namespace standin {

namespace {
// Every reader inflates a message body into 1200 bytes.
constexpr int kMaxMessageBody = 1200;
// Rows in one page of results, for listings, custom searches and sendResults alike.
constexpr int kPageRows = 15;
// Messages kept for one offline user; the oldest go first.
constexpr int kMaxStoredMessages = 200;
// Size that peerAddressBlock must return, checked when a call is accepted.
constexpr int kPeerBlockSize = 26;

// The rest of the reader as UTF-16LE text that ends in its only NUL unit.
bool textZ16(util::ByteReader& r, QString* out) {
  const QByteArray b = r.rest();
  if (b.size() < 2 || b.size() % 2 != 0) return false;
  const QString s = util::fromUtf16Le(b.left(b.size() - 2));
  if (util::peek<std::uint16_t>(b, b.size() - 2) != 0 || s.contains(QChar(0))) return false;
  *out = s;
  return true;
}

// The rest of the reader as 8-bit text that ends in its only NUL.
bool textZ8(util::ByteReader& r, qsizetype maxBytes, QByteArray* out) {
  const QByteArray b = r.rest();
  if (b.isEmpty() || b.size() > maxBytes || !b.endsWith('\0') || b.count('\0') != 1) return false;
  *out = b.chopped(1);
  return true;
}
}  // namespace

MessageHandler::MessageHandler(StandinServer& server) : server_(server) {
  server_.on(code::Message, this, &MessageHandler::message);
  server_.on(code::Search, this, &MessageHandler::search);
  server_.on(code::CallRequest, this, &MessageHandler::callRequest);
  server_.on(code::CallSignal, this, &MessageHandler::callSignal);
}

void MessageHandler::message(ClientConnection& c, const Frame& f) {
  // At least the 4-byte target number and one stream byte.
  if (f.body.size() < 5) return c.closeBad("message body too short");
  util::ByteReader r(f.body);
  const std::int32_t target = r.i32();
  const QByteArray stream = r.rest();
  // A stream longer than compressBound of 1200 bytes is rejected before inflating; the rest must
  // really inflate within 1200 bytes.
  if (stream.size() > static_cast<qsizetype>(compressBound(kMaxMessageBody)) ||
      !util::zUncompressAny(stream, kMaxMessageBody))
    return c.closeBad("message stream does not inflate to a body of at most 1200 bytes");
  const std::int32_t own = c.info().number;
  util::ByteWriter ack(5);
  // The acknowledgement goes out before the target is looked at, so an unknown or blocking target
  // is still acknowledged.
  ack.u8('M').i32(target);
  c.send(code::Ack, ack.data());

  Account* t = server_.accounts().find(target);
  const Account* me = server_.accounts().find(own);
  if (!t || !me) return trace(QString("message to unknown user %1 dropped").arg(target));
  // Being on the target's black list drops the message silently.
  if (t->blackList.contains(own)) return;
  const std::uint8_t portrait = record::portrait(me->record);
  util::ByteWriter w;
  w.i32(own).u8(portrait);
  // An online target gets the message at once and nothing is stored.
  if (server_.online(target)) {
    w.bytes(stream);
    server_.sendTo(target, code::Message, w.data());
    return;
  }
  StoredMessage m;
  m.from = own;
  m.portrait = portrait;
  m.sentUtc = toDateTime(QDateTime::currentDateTimeUtc());
  m.stream = stream;
  t->offlineMessages.append(m);
  while (t->offlineMessages.size() > kMaxStoredMessages) t->offlineMessages.removeFirst();
  server_.accountsChanged();
}

std::uint8_t MessageHandler::resultFlags(std::int32_t number) const {
  // Bit values as the client's search filter uses them: 1 camera, 2 public address, 4 idle,
  // 8 male, 16 female.
  std::uint8_t flags = 0;
  // Camera, public address and idle bits come only from a live session, so an offline user has
  // none of them.
  if (const ClientConnection* s = server_.online(number)) {
    if (s->info().devices & 0x04) flags |= 1;
    if (s->info().reachable) flags |= 2;
    if (!s->info().busy) flags |= 4;
  }
  const Account* a = server_.accounts().find(number);
  // Sex 1 sets 8; any other value, or no account at all, sets 16.
  flags |= (a && record::sex(a->record) == 1) ? 8 : 16;
  return flags;
}

QList<std::int32_t> MessageHandler::listing(const ClientConnection& c, std::uint8_t filter,
                                            const QString& area) const {
  QList<std::int32_t> found;
  for (const ClientConnection* s : server_.onlineSessions()) {
    const std::int32_t n = s->info().number;
    // Skips the asking user, the server's account and invisible users (presence 1).
    if (n == c.info().number || n == kServerNumber || s->info().presence == 1) continue;
    const std::uint8_t flags = resultFlags(n);
    // Example: filter 0x0B needs camera and public address (bits 1 and 2) and allows only males
    // (8). A filter with neither 8 nor 16 matches no one.
    if ((flags & filter & 7) != (filter & 7)) continue;  // every asked-for property
    if (!(flags & filter & 24)) continue;                // one of the asked-for sexes
    const Account* a = server_.accounts().find(n);
    if (!a || (!area.isEmpty() && record::province(a->record) != area)) continue;
    found.append(n);
  }
  // Sorted by number, so pages stay in the same order between requests while the online set stays
  // the same.
  std::sort(found.begin(), found.end());
  return found;
}

bool MessageHandler::customSearch(util::ByteReader& r, QList<std::int32_t>* found) const {
  const std::uint8_t criterion = r.u8();
  std::int32_t number = 0;
  QString nickname;
  QByteArray email;
  switch (criterion) {
    case 1:
      number = r.i32();
      if (!r.ok() || !r.atEnd()) return false;
      break;
    case 2:
      if (!textZ16(r, &nickname)) return false;
      break;
    case 3:
      if (!textZ8(r, 32, &email)) return false;
      break;
    default:
      return false;
  }
  for (const auto& [n, a] : server_.accounts().all()) {
    // Once 15 are found the loop keeps running but adds nothing more.
    if (n == kServerNumber || found->size() >= kPageRows) continue;
    const bool match = (criterion == 1 && n == number) ||
                       (criterion == 2 && record::nickname(a.record) == nickname) ||
                       (criterion == 3 && !email.isEmpty() &&
                        record::email(a.record).toLower() == email.toLower());
    if (match) found->append(n);
  }
  return true;
}

void MessageHandler::search(ClientConnection& c, const Frame& f) {
  util::ByteReader r(f.body);
  const std::uint8_t sub = r.u8();
  if (!r.ok()) return c.closeBad("empty search request");
  if (sub == 'C') {
    QList<std::int32_t> found;
    if (!customSearch(r, &found)) return c.closeBad("malformed custom search");
    return sendResults(c, found);
  }
  if (sub != 'c' && sub != 'p' && sub != 'n')
    return c.closeBad(QString("search sub-code %1").arg(sub));
  const std::uint8_t filter = r.u8();
  if (!r.ok()) return c.closeBad("search without its filter byte");
  QString area;
  if (!r.atEnd() && !textZ16(r, &area)) return c.closeBad("search area without its NUL");
  const QList<std::int32_t> all = listing(c, filter, area);
  // Always at least one page: 31 results give 3 pages, none give 1.
  const int pages = std::max<int>(1, static_cast<int>((all.size() + kPageRows - 1) / kPageRows));
  int& page = c.info().searchPage;
  // 'c' starts over, 'n' stops at the last page and 'p' at the first; the final clamp covers a
  // list that shrank since the last request. Example: page 2 of 3, now 10 results, gives page 0.
  if (sub == 'c') page = 0;
  if (sub == 'n') page = std::min(page + 1, pages - 1);
  if (sub == 'p') page = std::max(page - 1, 0);
  page = std::min(page, pages - 1);
  sendResults(c, all.mid(page * kPageRows, kPageRows));
}

void MessageHandler::sendResults(ClientConnection& c, const QList<std::int32_t>& numbers) {
  util::ByteWriter w;
  for (std::int32_t n : numbers.mid(0, kPageRows)) {
    const Account* a = server_.accounts().find(n);
    if (!a) continue;
    // Only the first record::kSearchPart bytes of the record are compressed and sent.
    const QByteArray stream = util::zCompress(a->record.left(record::kSearchPart));
    w.u8(resultFlags(n)).u8(static_cast<std::uint8_t>(stream.size())).bytes(stream);
  }
  c.send(code::Search, w.data());
}

void MessageHandler::callRequest(ClientConnection& c, const Frame& f) {
  if (f.body.size() != 4) return c.closeBad("call request is not 4 bytes");
  const std::int32_t callee = util::peek<std::int32_t>(f.body, 0);
  const std::int32_t own = c.info().number;
  // Calling oneself is dropped without an answer.
  if (callee == own) return;
  ClientConnection* t = server_.online(callee);
  auto answer = [&](char sub) {
    util::ByteWriter w(5);
    w.u8(static_cast<std::uint8_t>(sub)).i32(callee);
    c.send(code::CallSignal, w.data());
  };
  // An invisible callee is answered 'o' like an offline one.
  if (!t || t->info().presence == 1) return answer('o');
  if (t->info().busy) return answer('b');
  const Account* me = server_.accounts().find(own);
  // Set only when the request is forwarded; a newer request replaces the callee that was waiting.
  c.info().callingPeer = callee;
  util::ByteWriter w;
  // The callee gets the caller's address block followed by the caller's nickname, or an empty text
  // without an account.
  w.bytes(server_.peerAddressBlock(c)).utf16z(me ? record::nickname(me->record) : QString());
  t->send(code::CallRequest, w.data());
}

void MessageHandler::callSignal(ClientConnection& c, const Frame& f) {
  if (f.body.size() != 5) return c.closeBad("call signal is not 5 bytes");
  util::ByteReader r(f.body);
  const std::uint8_t sub = r.u8();
  const std::int32_t caller = r.i32();
  if (sub != 'y' && sub != 'n' && sub != 'b')
    return c.closeBad(QString("call signal sub-code %1").arg(sub));
  const std::int32_t own = c.info().number;
  ClientConnection* peer = server_.online(caller);
  // Only the user who was asked may answer, and only once.
  if (!peer || peer->info().callingPeer != own)
    return trace(
        QString("user %1: call answer to %2 without a request dropped").arg(own).arg(caller));
  // Cleared before forwarding, so a second answer to the same request is dropped above.
  peer->info().callingPeer = 0;
  util::ByteWriter w;
  w.u8(sub);
  // 'y' carries the answering user's address block; 'n' and 'b' carry the answering user's number.
  if (sub == 'y') {
    const QByteArray block = server_.peerAddressBlock(c);
    Q_ASSERT(block.size() == kPeerBlockSize);
    w.bytes(block);
  } else {
    w.i32(own);
  }
  peer->send(code::CallSignal, w.data());
}

}  // namespace standin
