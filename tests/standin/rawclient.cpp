/*
 * Implements the test-side wire helpers and RawClient. A frame is one code byte, a 16-bit
 * little-endian body length, then the body. `send` builds frames with frameBytes, and `pump`
 * splits received bytes into `queue_`. `waitFor` searches that queue by code and body prefix, so
 * frames of other codes stay queued for later calls. Text fields are UTF-16LE at fixed offsets,
 * and message bodies and registration records are zlib-compressed. `login` records the token and
 * own number that `sync` and the tests rely on afterwards.
 */
#include "rawclient.h"

#include <zlib.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <cstring>

namespace {

// Low byte first: 0x1234 is appended as 34 12.
void put16(QByteArray& b, std::uint16_t v) {
  b.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8));
}

// Writes one 16-bit unit per QChar, so a character outside the BMP takes two units; no terminator
// is added.
QByteArray utf16le(const QString& s) {
  QByteArray b;
  for (QChar c : s) put16(b, c.unicode());
  return b;
}

// Copies at most units-1 code units, so in a zero-filled buffer the field's last unit stays zero
// as a terminator. With units 10, a string is cut to 9 characters (18 bytes).
void putText16(QByteArray& r, int offset, int units, const QString& s) {
  const QByteArray b = utf16le(s.left(units - 1));
  std::memcpy(r.data() + offset, b.constData(), b.size());
}

// compressBound gives the worst-case size; the buffer is then cut to the length compress2 reported
// in `n`.
QByteArray deflate(const QByteArray& data) {
  uLongf n = compressBound(data.size());
  QByteArray out(static_cast<int>(n), '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &n,
            reinterpret_cast<const Bytef*>(data.constData()), data.size(), 9);
  out.truncate(static_cast<int>(n));
  return out;
}

// `capacity` caps the decompressed size; the result is cut to the length uncompress reported.
QByteArray inflate(const QByteArray& stream, int capacity) {
  QByteArray out(capacity, '\0');
  uLongf n = capacity;
  uncompress(reinterpret_cast<Bytef*>(out.data()), &n,
             reinterpret_cast<const Bytef*>(stream.constData()), stream.size());
  out.truncate(static_cast<int>(n));
  return out;
}

// The loop condition checks that both bytes of a unit lie inside the buffer. Reading stops at
// maxUnits, at a zero unit, or at the end of the data.
QString text16(const QByteArray& b, int offset, int maxUnits) {
  QString s;
  for (int i = 0; i < maxUnits && offset + 2 * i + 1 < b.size(); ++i) {
    const auto u = static_cast<char16_t>(static_cast<std::uint8_t>(b[offset + 2 * i]) |
                                         (static_cast<std::uint8_t>(b[offset + 2 * i + 1]) << 8));
    if (u == 0) break;
    s.append(QChar(u));
  }
  return s;
}

}  // namespace

QByteArray deflateForTest(const QByteArray& data) {
  return deflate(data);
}

// Any status other than Z_OK yields an empty result, including a capacity too small for the data.
QByteArray inflateForTest(const QByteArray& stream, int capacity) {
  QByteArray out(capacity, '\0');
  uLongf n = capacity;
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &n,
                 reinterpret_cast<const Bytef*>(stream.constData()), stream.size()) != Z_OK)
    return {};
  out.truncate(static_cast<int>(n));
  return out;
}

// The length is cast to 16 bits, so bodies must stay under 65536 bytes. For example, code 'L' with
// a 42-byte body becomes 4C 2A 00 followed by the body.
QByteArray frameBytes(std::uint8_t code, const QByteArray& body) {
  QByteArray f(1, static_cast<char>(code));
  put16(f, static_cast<std::uint16_t>(body.size()));
  return f + body;
}

QByteArray passwordDigest(const QString& password) {
  return QCryptographicHash::hash(utf16le(password), QCryptographicHash::Sha1);
}

QByteArray testRecord(const QString& nickname, const QString& province, std::uint8_t sex,
                      std::uint8_t authMode, std::uint8_t privacy) {
  // Starts from 482 zero bytes, so every field not written below is blank, and text fields end at
  // the zero left after their at most 9 units.
  QByteArray r(482, '\0');
  putText16(r, 35, 10, nickname);
  putText16(r, 55, 10, province);
  r[75] = static_cast<char>(sex);
  putText16(r, 76, 10, "中华人民共和国");
  putText16(r, 96, 10, province);
  r[116] = 30;
  const QByteArray email = nickname.toLatin1() + "@example.org";
  // At most 31 bytes go into the 32-byte field, so a zero always follows. toLatin1 turns
  // non-Latin-1 characters of the nickname into '?'.
  std::memcpy(r.data() + 117, email.constData(), std::min<qsizetype>(email.size(), 31));
  r[209] = static_cast<char>(privacy);
  r[225] = 127;
  r[246] = r[247] = r[248] = 127;
  r[269] = 127;
  r[462] = static_cast<char>(authMode);
  std::memcpy(r.data() + 463, "110101199001011234", 18);
  return r;
}

QString recordNickname(const QByteArray& record) {
  return text16(record, 35, 10);
}

QByteArray recordEmail(const QByteArray& record) {
  const QByteArray f = record.mid(117, 32);
  return f.left(f.indexOf('\0') < 0 ? f.size() : f.indexOf('\0'));
}

// memcpy keeps the host's byte order.
QByteArray int32Bytes(std::int32_t n) {
  QByteArray b(4, '\0');
  std::memcpy(b.data(), &n, 4);
  return b;
}

// Layout: the font name, a zero, the byte 9, the byte 0, the text units, then a zero unit.
// messageText finds the first zero (index 6 after "Tahoma") and reads the text from 3 bytes later
// (index 9).
QByteArray messageStream(const QString& text) {
  QByteArray body("Tahoma");
  body.append('\0').append(char(9)).append(char(0)).append(utf16le(text));
  put16(body, 0);
  return deflate(body);
}

QString messageText(const QByteArray& stream) {
  const QByteArray body = inflate(stream, 1200);
  const int f = body.indexOf('\0');
  return f < 0 ? QString() : text16(body, f + 3, 600);
}

RawClient::RawClient() = default;

bool RawClient::connectTo(quint16 port) {
  // NoProxy keeps an application-wide proxy setting from redirecting the direct connection.
  socket_.setProxy(QNetworkProxy::NoProxy);
  socket_.connectToHost("127.0.0.1", port);
  return socket_.waitForConnected(5000);
}

bool RawClient::connectViaSocks(quint16 proxyPort, quint16 serverPort) {
  // QTcpSocket performs the SOCKS5 handshake itself; waitForConnected returns once the tunnel to
  // the server is up.
  socket_.setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1", proxyPort));
  socket_.connectToHost("127.0.0.1", serverPort);
  return socket_.waitForConnected(5000);
}

// Reads until the blank line ending the proxy's headers or until 5 s pass; `status` gets the first
// header line.
bool RawClient::connectViaHttp(quint16 proxyPort, quint16 serverPort, QByteArray* status) {
  if (!connectTo(proxyPort)) return false;
  socket_.write(QString("CONNECT 127.0.0.1:%1 HTTP/1.0\r\n\r\n").arg(serverPort).toLatin1());
  QByteArray reply;
  QElapsedTimer t;
  t.start();
  while (!reply.contains("\r\n\r\n") && t.elapsed() < 5000 && socket_.waitForReadyRead(5000))
    reply += socket_.readAll();
  *status = reply.left(reply.indexOf("\r\n"));
  // Anything behind the proxy's blank line would already be server data; the server sends
  // nothing before the client's first frame.
  buf_ = reply.mid(reply.indexOf("\r\n\r\n") + 4);
  return reply.contains("\r\n\r\n");
}

void RawClient::send(std::uint8_t code, const QByteArray& body) {
  sendRaw(frameBytes(code, body));
}

void RawClient::sendRaw(const QByteArray& bytes) {
  socket_.write(bytes);
  socket_.flush();
}

// Blocks only when the socket has nothing buffered. It then moves every complete frame into the
// queue; a partial frame stays in `buf_`. For example, 4C 02 00 'O' is 4 bytes but needs 5, so it
// waits for more data.
void RawClient::pump(int ms) {
  if (socket_.bytesAvailable() == 0) socket_.waitForReadyRead(ms);
  buf_ += socket_.readAll();
  while (buf_.size() >= 3) {
    const int len = static_cast<std::uint8_t>(buf_[1]) | (static_cast<std::uint8_t>(buf_[2]) << 8);
    if (buf_.size() < len + 3) break;
    queue_.append({static_cast<std::uint8_t>(buf_[0]), buf_.mid(3, len)});
    buf_.remove(0, len + 3);
  }
}

// Returns the earliest match in arrival order; takeAt removes it, so the same frame is never
// returned twice.
std::optional<TestFrame> RawClient::takeQueued(std::uint8_t code, const QByteArray& prefix) {
  for (qsizetype i = 0; i < queue_.size(); ++i) {
    if (queue_[i].code == code && queue_[i].body.startsWith(prefix)) return queue_.takeAt(i);
  }
  return std::nullopt;
}

std::optional<TestFrame> RawClient::waitFor(std::uint8_t code, int ms) {
  return waitFor(code, QByteArray(), ms);
}

// After the deadline or a disconnect it pumps once without waiting, so frames that arrived just
// before the close are still found.
std::optional<TestFrame> RawClient::waitFor(std::uint8_t code, const QByteArray& prefix, int ms) {
  QElapsedTimer t;
  t.start();
  for (;;) {
    if (auto f = takeQueued(code, prefix)) return f;
    const qint64 left = ms - t.elapsed();
    if (left <= 0 || socket_.state() != QAbstractSocket::ConnectedState) {
      pump(0);
      return takeQueued(code, prefix);
    }
    pump(static_cast<int>(left));
  }
}

// pump(0) does not block, so only frames that have already arrived count.
bool RawClient::hasQueued(std::uint8_t code) {
  pump(0);
  for (const TestFrame& f : queue_)
    if (f.code == code) return true;
  return false;
}

// The request body and the prefix of the expected reply are both the own number, so this needs a
// successful login to have set number_ first.
bool RawClient::sync() {
  send(fc::Profile, int32Bytes(number_));
  return waitFor(fc::Profile, int32Bytes(number_)).has_value();
}

// Incoming data is read into `buf_` only so the socket keeps being serviced; it is not split into
// frames here.
bool RawClient::waitClosed(int ms) {
  QElapsedTimer t;
  t.start();
  while (socket_.state() == QAbstractSocket::ConnectedState && t.elapsed() < ms) {
    socket_.waitForReadyRead(static_cast<int>(ms - t.elapsed()));
    buf_ += socket_.readAll();
  }
  return socket_.state() != QAbstractSocket::ConnectedState;
}

// Layout: flags at 0, address at 1–4, version at 5–6, number at 7–10, 20-byte digest at 11–30,
// stamps at 31–33, and the double at 34–41, giving 42 bytes.
QByteArray RawClient::loginBody(std::int32_t number, const QByteArray& digest, std::uint8_t flags,
                                std::uint8_t infoStamp, std::uint8_t friendStamp,
                                std::uint8_t blackStamp, double sysMsgStamp, std::uint8_t major,
                                std::uint8_t minor) {
  QByteArray b;
  b.append(static_cast<char>(flags));
  b.append("\x7f\x00\x00\x01", 4);  // 127.0.0.1, network order
  b.append(static_cast<char>(major)).append(static_cast<char>(minor));
  b.append(int32Bytes(number)).append(digest);
  b.append(static_cast<char>(infoStamp)).append(static_cast<char>(friendStamp));
  b.append(static_cast<char>(blackStamp));
  QByteArray d(8, '\0');
  std::memcpy(d.data(), &sysMsgStamp, 8);
  return b + d;
}

char RawClient::login(std::int32_t number, const QString& password, std::uint8_t flags) {
  return loginWith(loginBody(number, passwordDigest(password), flags));
}

// An 'S' reply stores the token from body bytes 1–4 and is followed by another Login reply, so the
// loop keeps waiting. On 'O', the own number is copied from body offset 7; the size check makes
// sure those bytes exist.
char RawClient::loginWith(const QByteArray& body) {
  send(fc::Login, body);
  for (;;) {
    auto f = waitFor(fc::Login);
    if (!f || f->body.isEmpty()) return 0;
    if (f->body[0] == 'S') {
      token_ = f->body.mid(1, 4);
      continue;
    }
    loginReply_ = *f;
    if (f->body[0] == 'O' && body.size() >= 11) std::memcpy(&number_, body.constData() + 7, 4);
    return f->body[0];
  }
}

// Body: the bytes 1 and 2, the digest, then the compressed record. Only a 5-byte reply whose first
// byte is not 1 carries a number, read from bytes 1–4.
std::int32_t RawClient::registerAccount(const QString& password, const QByteArray& record) {
  QByteArray body;
  body.append(char(1)).append(char(2)).append(passwordDigest(password)).append(deflate(record));
  send(fc::Register, body);
  auto f = waitFor(fc::Register);
  if (!f || f->body.size() != 5 || f->body[0] == 1) return 0;
  std::int32_t n = 0;
  std::memcpy(&n, f->body.constData() + 1, 4);
  return n;
}
