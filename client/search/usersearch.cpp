/*
 * Builds the bodies of the search requests and sends them only while logged in. List and Custom
 * turn their arguments into bytes through ListingBody and CustomBody, and both end in SendRequest.
 * SendRequest hands the body to a sender set by SetSender, or to SendFrame when none is set.
 * SearchFilter is the state the listing shares with the search window.
 */
#include "client/search/usersearch.h"

#include <limits>

#include "client/seam/serverframe.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/ui/notices.h"
#include "platform/util/bytes.h"

// 24 is 8 | 16: male and female both set, no other condition.
std::uint8_t SearchFilter = UserSearch::kDefaultFilter;

namespace usersearch_cpp {

// Starts empty, and an empty function makes SendRequest fall back to SendFrame.
UserSearch::Send& Sender() {
  static UserSearch::Send send;
  return send;
}

// Empty text and any sign or blank fail, so toLongLong in CustomBody never accepts "+5" or " 5".
bool IsDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// A character above 0x7F would be changed by toLatin1, and a NUL would end the address early.
bool IsPlainAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() == 0 || c.unicode() > 0x7F) return false;
  return true;
}

}  // namespace usersearch_cpp

// Example: 'c', filter 24 and no area give the two bytes 0x63 0x18; a non-empty area adds its
// characters and a NUL after them.
QByteArray UserSearch::ListingBody(char subCode, std::uint8_t filter, const QString& area) {
  util::ByteWriter w;
  w.u8(static_cast<std::uint8_t>(subCode)).u8(filter);
  if (!area.isEmpty()) w.utf16z(area);
  return w.take();
}

std::optional<QByteArray> UserSearch::CustomBody(Criterion criterion, const QString& text) {
  using namespace usersearch_cpp;
  if (text.isEmpty()) return std::nullopt;
  util::ByteWriter w;
  w.u8(static_cast<std::uint8_t>(kCustom)).u8(criterion);
  switch (criterion) {
    case ByNumber: {
      // At most ten digits, and no sign or blank that a plain conversion would let through.
      if (!IsDigits(text) || text.size() > 10) return std::nullopt;
      // Ten digits cannot fail to convert, but they can exceed 32 bits: "2147483648" passes
      // IsDigits and is refused on the next line.
      const qlonglong n = text.toLongLong();
      if (n > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
      w.i32(static_cast<std::int32_t>(n));
      break;
    }
    case ByNickname:
      // A nickname is cut to nine characters, not refused.
      w.utf16z(text.left(kMaxNickname));
      break;
    case ByEmail:
      if (!IsPlainAscii(text) || text.size() > kMaxEmail) return std::nullopt;
      // Plain ASCII passes toLatin1 unchanged, and the 0 byte ends the address.
      w.bytes(text.toLatin1()).u8(0);
      break;
    default:
      // Any other criterion value sends nothing.
      return std::nullopt;
  }
  return w.take();
}

bool UserSearch::List(char subCode, const QString& area) {
  // The area is cut to nine characters. SearchFilter is read at send time, so a change in the
  // window applies to the next page asked for.
  return SendRequest(ListingBody(subCode, SearchFilter, area.left(kMaxArea)));
}

bool UserSearch::Custom(Criterion criterion, const QString& text) {
  if (Session.state.load() != SessionLoggedIn) {
    ShowNoticeLine(kNotLoggedInLine);
    return false;
  }
  const std::optional<QByteArray> body = CustomBody(criterion, text);
  // A refused text short-circuits, and nothing is sent.
  return body && SendRequest(*body);
}

void UserSearch::SetSender(Send send) {
  // Moving in an empty function restores SendFrame.
  usersearch_cpp::Sender() = std::move(send);
}

bool UserSearch::SendRequest(const QByteArray& body) {
  if (Session.state.load() != SessionLoggedIn) {
    ShowNoticeLine(kNotLoggedInLine);
    return false;
  }
  // A failed send closes the connection; the closed session's handling follows.
  if (const Send& send = usersearch_cpp::Sender()) return send(FrameSearch, body);
  return SendFrame(FrameSearch, body);
}
