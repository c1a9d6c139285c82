/*
 * Handles the frames of a session's life. Login and registration come before a session exists;
 * keep-alive, presence, call state, video port, devices, password and profile frames come after.
 * The constructor registers each handler with the server and sets the session-end hook. A login
 * checks the version, the account and the password digest, and binds the connection, ending any
 * older session of the number. It then sends 'S' with a UDP token and 'O' with the record when its
 * stamp differs, and sendLoginState delivers lists, friends' presence, stored messages, notices
 * and one broadcast. Malformed frames close the connection through closeBad; refusals the client
 * can act on are answered instead.
 */
#include "standin/sessionhandler.h"

#include <QtEndian>

#include "platform/util/bytes.h"
#include "platform/util/zlib.h"
#include "standin/recordbytes.h"
#include "standin/server.h"
#include "standin/trace.h"
#include "standin/wire.h"

namespace standin {

namespace {
// 1 flags + 4 IP + 2 version + 4 number + 20 digest + 3 stamps + 8 time = 42.
constexpr int kLoginBody = 42;
// The largest compressed record a client sends (its output buffer).
constexpr int kMaxRecordStream = 1044;

QByteArray numberList(const QList<std::int32_t>& numbers) {
  util::ByteWriter w(numbers.size() * 4);
  for (std::int32_t n : numbers) w.i32(n);
  return w.take();
}

std::optional<QByteArray> inflateRecord(const QByteArray& stream) {
  // An empty stream, or one longer than kMaxRecordStream, is refused before inflating.
  if (stream.isEmpty() || stream.size() > kMaxRecordStream) return std::nullopt;
  auto r = util::zUncompressAny(stream, record::kSize);
  // Only exactly 482 bytes are accepted, so the later fixed-offset reads and writes stay within
  // the record.
  if (!r || r->size() != record::kSize) return std::nullopt;
  return r;
}

// The flags byte of the login frame: 0xF0 on an invisible login, 0x01 on an away one.
std::uint8_t presenceFromFlags(std::uint8_t flags) {
  // Invisible wins over away: flags 0xF1 give 1. The result is a presence value: 0 online, 1
  // invisible, 2 away.
  if ((flags & 0xF0) == 0xF0) return 1;
  if (flags & 0x01) return 2;
  return 0;
}
}  // namespace

SessionHandler::SessionHandler(StandinServer& server) : server_(server) {
  server_.on(code::Login, this, &SessionHandler::login);
  server_.on(code::Register, this, &SessionHandler::registerAccount);
  server_.on(code::KeepAlive, this, &SessionHandler::keepAlive);
  server_.on(code::Presence, this, &SessionHandler::presence);
  server_.on(code::CallState, this, &SessionHandler::callState);
  server_.on(code::VideoPort, this, &SessionHandler::videoPort);
  server_.on(code::Devices, this, &SessionHandler::devices);
  server_.on(code::Password, this, &SessionHandler::password);
  server_.on(code::UpdateInfo, this, &SessionHandler::updateInfo);
  server_.setSessionEndHook([this](ClientConnection& c) { sessionEnded(c); });
}

bool SessionHandler::versionAccepted(int major, int minor) const {
  const ServerOptions& o = server_.options();
  // With a minimum of 1.0, versions 1.0 and 2.0 pass and 0.9 fails.
  return major > o.minMajor || (major == o.minMajor && minor >= o.minMinor);
}

void SessionHandler::login(ClientConnection& c, const Frame& f) {
  if (f.body.size() != kLoginBody) return c.closeBad("login body is not 42 bytes");
  if (c.loggedIn()) return c.closeBad("a second login on one connection");
  util::ByteReader r(f.body);
  const std::uint8_t flags = r.u8();
  // Kept as received, in network order; it is compared through qFromBigEndian below.
  const std::uint32_t privateIp = r.raw32();
  const int major = r.u8();
  const int minor = r.u8();
  const std::int32_t number = r.i32();
  const QByteArray digest = r.bytes(20);
  const std::uint8_t infoStamp = r.u8();
  const std::uint8_t friendStamp = r.u8();
  const std::uint8_t blackStamp = r.u8();
  const double sysMsgStamp = r.f64();

  // 'V' stands for version, 'I' for an unknown number and 'P' for a wrong digest. The connection
  // stays open after a refusal.
  auto refuse = [&c](char why) { c.send(code::Login, QByteArray(1, why)); };
  if (!versionAccepted(major, minor)) return refuse('V');
  Account* a = server_.accounts().find(number);
  if (!a) return refuse('I');
  if (a->passwordDigest != digest) return refuse('P');

  const std::uint32_t peerIp = c.peerAddress().toIPv4Address();
  if (ClientConnection* old = server_.bindSession(c, number)) {
    // The account was logged in elsewhere: that session learns from where, and ends.
    util::ByteWriter d(5);
    // 'D' followed by the new login's IP in network order.
    d.u8('D').raw32(qToBigEndian(peerIp));
    old->send(code::Login, d.data());
    old->close();
    trace(QString("user %1: logged in again from conn %2, conn %3 ends")
              .arg(number)
              .arg(c.id())
              .arg(old->id()));
  }
  SessionInfo& s = c.info();
  s.presence = presenceFromFlags(flags);
  // The same two device bits that the devices frame sets later.
  s.devices = flags & 0x06;
  s.privateIp = privateIp;
  s.broadcastStamp = sysMsgStamp;
  s.token = server_.udp().issueToken(number);
  // True when the client's own address is the one the server sees, so no address translation lies
  // between them. onUdpRegistered may change it once UDP is seen.
  s.reachable = peerIp == qFromBigEndian(privateIp);

  c.send(code::Login, QByteArray(1, 'S') + s.token);
  // The record, and below the lists, go only when the client's stamp differs from ours. A
  // client whose stamp has drifted (it bumps the stored stamp but reports the one in memory)
  // is then sent one copy too many, never one too few.
  util::ByteWriter ok;
  ok.u8('O').u8(s.reachable ? 1 : 0);
  // The compressed record follows the stamp only when the client's stamp is out of date.
  if (infoStamp != a->infoStamp) ok.u8(a->infoStamp).bytes(util::zCompress(a->record));
  c.send(code::Login, ok.data());
  sendLoginState(c, *a, friendStamp, blackStamp);
  // An invisible login tells nobody.
  if (s.presence == 0) server_.tellWatchers(number, code::OnlineAlert);
  if (s.presence == 2) server_.tellWatchers(number, code::Away);
  // Saves the stored messages and notices that sendLoginState has just cleared.
  server_.accountsChanged();
  trace(QString("user %1: logged in on conn %2").arg(number).arg(c.id()));
}

void SessionHandler::sendLoginState(ClientConnection& c, Account& a, std::uint8_t friendStamp,
                                    std::uint8_t blackStamp) {
  if (friendStamp != a.friendStamp)
    c.send(code::FriendList,
           QByteArray(1, static_cast<char>(a.friendStamp)) + numberList(a.friends));
  if (blackStamp != a.blackStamp)
    c.send(code::BlackList,
           QByteArray(1, static_cast<char>(a.blackStamp)) + numberList(a.blackList));

  QList<std::int32_t> online, away;
  // Friends at 1 go into Online and friends at 3 into Away; offline and invisible friends are not
  // listed.
  for (std::int32_t n : a.friends) {
    const std::uint8_t st = server_.contactStatus(n);
    if (st == 1) online.append(n);
    if (st == 3) away.append(n);
  }
  if (!online.isEmpty()) c.send(code::Online, numberList(online));
  if (!away.isEmpty()) c.send(code::Away, numberList(away));

  for (const StoredMessage& m : a.offlineMessages) {
    util::ByteWriter w;
    // Sender number, sender's portrait, sending time, then the compressed message as stored.
    w.i32(m.from).u8(m.portrait).f64(m.sentUtc).bytes(m.stream);
    c.send(code::OfflineMessage, w.data());
  }
  // Cleared whatever each send returned.
  a.offlineMessages.clear();
  sendPendingNotices(c, a);

  // At most one broadcast per login. Later ones follow in keep-alive replies, each of which moves
  // broadcastStamp on.
  if (const Broadcast* b = server_.broadcastAfter(c.info().broadcastStamp)) {
    util::ByteWriter w;
    // Same layout as a keep-alive reply: online count, notice time, stream.
    w.i32(server_.onlineCount()).f64(b->noticeTime).bytes(b->stream);
    c.send(code::KeepAlive, w.data());
    c.info().broadcastStamp = b->noticeTime;
  }
}

void SessionHandler::sendPendingNotices(ClientConnection& c, Account& a) {
  QList<std::int32_t> accepted, refused, notices;
  for (const PendingNotice& n : a.pending) {
    switch (n.kind) {
      case PendingNotice::Kind::AuthRequest: {
        util::ByteWriter w;
        w.i32(n.from).utf16z(n.text);
        // Each request goes as its own frame with its text; the other kinds are gathered into one
        // frame per kind.
        c.send(code::AuthRequest, w.data());
        break;
      }
      case PendingNotice::Kind::AuthAccepted:
        accepted.append(n.from);
        break;
      case PendingNotice::Kind::AuthRefused:
        refused.append(n.from);
        break;
      case PendingNotice::Kind::UserNotice:
        notices.append(n.from);
        break;
    }
  }
  a.pending.clear();
  if (!refused.isEmpty()) c.send(code::AuthRefused, numberList(refused));
  // The add flag: the answer of an accepted request also puts the user among the friends.
  if (!accepted.isEmpty()) c.send(code::AuthAccepted, QByteArray(1, 1) + numberList(accepted));
  if (!notices.isEmpty()) c.send(code::UserNotice, numberList(notices));
}

void SessionHandler::registerAccount(ClientConnection& c, const Frame& f) {
  // 2 version bytes + 20 digest + at least 1 byte of compressed record = 23.
  if (f.body.size() < 23) return c.closeBad("registration body too short");
  if (c.loggedIn()) return c.closeBad("registration on a logged-in connection");
  util::ByteReader r(f.body);
  const int major = r.u8();
  const int minor = r.u8();
  const QByteArray digest = r.bytes(20);
  const auto rec = inflateRecord(r.rest());
  if (!rec) return c.closeBad("registration record does not inflate to 482 bytes");

  util::ByteWriter reply(5);
  // Failure answers 1 with number 0 and keeps the connection open.
  if (!versionAccepted(major, minor) || record::nickname(*rec).isEmpty()) {
    reply.u8(1).i32(0);
  } else {
    // The store picks the new account's number, which the reply carries.
    const Account& a = server_.accounts().create(digest, *rec);
    reply.u8(0).i32(a.number);
    server_.accountsChanged();
    trace(QString("registered user %1 on conn %2").arg(a.number).arg(c.id()));
  }
  c.send(code::Register, reply.data());
}

void SessionHandler::keepAlive(ClientConnection& c, const Frame& f) {
  if (!f.body.isEmpty()) return c.closeBad("keep-alive with a body");
  // When answering is off, keep-alives are checked but get no reply.
  if (server_.answeringKeepAlives()) sendKeepAliveReply(c);
}

void SessionHandler::sendKeepAliveReply(ClientConnection& c) {
  util::ByteWriter w;
  w.i32(server_.onlineCount());
  // Without a newer broadcast the reply is only the 4-byte online count.
  if (const Broadcast* b = server_.broadcastAfter(c.info().broadcastStamp)) {
    w.f64(b->noticeTime).bytes(b->stream);
    c.info().broadcastStamp = b->noticeTime;
  }
  c.send(code::KeepAlive, w.data());
}

void SessionHandler::presence(ClientConnection& c, const Frame& f) {
  if (f.body.size() != 1) return c.closeBad("presence body is not 1 byte");
  const std::uint8_t p = static_cast<std::uint8_t>(f.body[0]);
  if (p > 2) return c.closeBad(QString("presence %1").arg(p));
  const std::uint8_t old = c.info().presence;
  // An unchanged presence tells nobody.
  if (p == old) return;
  c.info().presence = p;
  const std::int32_t n = c.info().number;
  if (p == 1) server_.tellWatchers(n, code::Offline);
  if (p == 2) server_.tellWatchers(n, code::Away);
  // Coming back from invisible, watchers had seen the user as offline, so they get OnlineAlert;
  // coming back from away, a plain Online.
  if (p == 0) server_.tellWatchers(n, old == 1 ? code::OnlineAlert : code::Online);
}

void SessionHandler::callState(ClientConnection& c, const Frame& f) {
  if (f.body == QByteArray(1, 'B')) {
    c.info().busy = true;
  } else if (f.body == QByteArray(1, 'I') + QByteArray(11, '\0')) {
    c.info().busy = false;
  } else {
    c.closeBad("call state is neither 'B' nor 'I' with 11 zero bytes");
  }
}

void SessionHandler::videoPort(ClientConnection& c, const Frame& f) {
  if (f.body.size() != 2) return c.closeBad("video port body is not 2 bytes");
  // Kept for the video port field of peerAddressBlock.
  c.info().videoPort = util::peek<std::uint16_t>(f.body, 0);
}

void SessionHandler::devices(ClientConnection& c, const Frame& f) {
  if (f.body.size() != 1) return c.closeBad("devices body is not 1 byte");
  c.info().devices = static_cast<std::uint8_t>(f.body[0]) & 0x06;
}

void SessionHandler::password(ClientConnection& c, const Frame& f) {
  if (f.body.size() != 40) return c.closeBad("password body is not 40 bytes");
  Account* a = server_.accounts().find(c.info().number);
  if (!a) return c.closeBad("account vanished");
  // The first 20 bytes are the old digest and the next 20 the new one. A wrong old digest answers
  // 1 and changes nothing.
  const bool ok = a->passwordDigest == f.body.left(20);
  if (ok) {
    a->passwordDigest = f.body.mid(20, 20);
    server_.accountsChanged();
  }
  c.send(code::Password, QByteArray(1, ok ? 0 : 1));
}

void SessionHandler::updateInfo(ClientConnection& c, const Frame& f) {
  const auto rec = inflateRecord(f.body);
  if (!rec) return c.closeBad("profile record does not inflate to 482 bytes");
  Account* a = server_.accounts().find(c.info().number);
  if (!a) return c.closeBad("account vanished");
  // A record that names another user, or has no nickname, is refused.
  const std::int32_t named = record::number(*rec);
  // Number 0 counts as the user's own account; setNumber below writes the real number in.
  const bool ok = (named == 0 || named == a->number) && !record::nickname(*rec).isEmpty();
  if (ok) {
    a->record = *rec;
    record::setNumber(a->record, a->number);
    // The new stamp differs from the one clients hold, so the next login sends the record again.
    a->infoStamp = nextStamp(a->infoStamp);
    server_.accountsChanged();
  }
  c.send(code::UpdateInfo, QByteArray(1, ok ? 0 : 1));
}

void SessionHandler::sessionEnded(ClientConnection& c) {
  // An invisible user was already shown as offline, so watchers are told only otherwise.
  if (c.info().presence != 1) server_.tellWatchers(c.info().number, code::Offline);
  trace(QString("user %1: session on conn %2 ended").arg(c.info().number).arg(c.id()));
}

}  // namespace standin
