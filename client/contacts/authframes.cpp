#include "client/contacts/authframes.h"

#include <optional>

#include "client/contacts/contactmodel.h"
#include "client/contacts/contactmoves.h"
#include "client/frames/framebody.h"
#include "client/frames/frameroutes.h"
#include "client/roles/systemmessagewindows.h"
#include "client/seam/debuglog.h"
#include "client/seam/role.h"
#include "client/store/userrecord.h"
#include "client/ui/notices.h"
#include "platform/util/bytes.h"

namespace {

constexpr FrameRoute<AuthFrames> kAuthRoutes[] = {
    {FrameAuthRequest, &AuthFrames::AuthRequest}, {FrameAuthRefused, &AuthFrames::AuthRefused},
    {FrameUserNotice, &AuthFrames::UserNotice},   {FrameAuthAccepted, &AuthFrames::AuthAccepted},
    {FrameAddFriend, &AuthFrames::AddFriend},     {FrameAuthAnswer, &AuthFrames::AuthAnswer},
};

void File(std::int32_t user, SysMsgType type, const QString* text = nullptr) {
  auto rec = std::make_unique<SYS_MSG_RECORD>();
  rec->userID = user;
  rec->type = type;
  if (text) rec->SetDataText(*text);
  AddSystemMessage(std::move(rec));
}

// The contact's record from the stream of an add reply; none when it does not inflate whole.
std::optional<UserRecord> FrameRecord(const QByteArray& stream, std::int32_t number) {
  UserRecord r = UserRecord::Blank();
  if (r.Unpack(stream)) return r;
  DebugLog(
      QStringLiteral("record of %1 does not inflate to a whole record; not taken").arg(number));
  return std::nullopt;
}

// The fixed part of an add reply and an authorisation answer: result, number, ContactStatus,
// then the record's stream to the end of the body.
struct AddReply {
  std::uint8_t result = 0;
  std::int32_t number = 0;
  std::uint8_t status = 0;
  QByteArray stream;
};

AddReply ReadAddReply(const FrameView& f) {
  util::ByteReader r(f.body, f.length);
  AddReply a;
  a.result = r.u8();
  a.number = r.i32();
  a.status = r.u8();
  a.stream = r.rest();
  return a;
}

}  // namespace

AuthFrames::AuthFrames(ContactModel& model, ContactMoves& moves, Notice notice)
    : model_(model),
      moves_(moves),
      notice_(notice ? std::move(notice) : [](int line) { ShowNoticeLine(line); }) {}

void AuthFrames::Install(FrameTable& table) {
  InstallFrameRoutes(table, this, kAuthRoutes);
}

void AuthFrames::Dispatch(const FrameView& f) {
  RouteFrame(this, kAuthRoutes, f);
}

void AuthFrames::AuthRequest(const FrameView& f) {
  if (BodyTooShort(f, 4, "authorisation request")) return;
  util::ByteReader r(f.body, f.length);
  const std::int32_t requester = r.i32();
  if (!IsFrameUserNumber(requester, "authorisation request")) return;
  // The text ends at its NUL or at the end of the body; the record keeps 25 characters.
  const QString text = r.utf16z();
  File(requester, SysMsgAuthRequest, &text);
}

void AuthFrames::FileEach(const FrameView& f, int offset, SysMsgType type) {
  for (std::int32_t n : UserNumbersOf(f, offset, "system messages")) File(n, type);
}

void AuthFrames::AuthRefused(const FrameView& f) {
  FileEach(f, 0, SysMsgAuthRefused);
}

void AuthFrames::UserNotice(const FrameView& f) {
  FileEach(f, 0, SysMsgUserNotice);
}

void AuthFrames::AuthAccepted(const FrameView& f) {
  if (BodyTooShort(f, 1, "authorisation accepted")) return;
  const bool add = f.body[0] != 0;
  if (add) model_.AutoSortOff(ContactGroup::Friends);
  for (std::int32_t n : UserNumbersOf(f, 1, "authorisation accepted")) {
    File(n, SysMsgAuthAccepted);
    if (add && !model_.Contains(ContactGroup::Friends, n)) moves_.Run(ContactMove::AuthAccepted, n);
  }
  if (add) model_.SortContactGroup(ContactGroup::Friends);
}

void AuthFrames::AddFriend(const FrameView& f) {
  if (BodyTooShort(f, 6, "add friend")) return;
  const AddReply a = ReadAddReply(f);
  if (!IsFrameUserNumber(a.number, "add friend")) return;
  switch (a.result) {
    case 0:
      if (moves_.Run(ContactMove::AddFriend, a.number, FrameRecord(a.stream, a.number), a.status))
        notice_(kFriendAddedLine);
      return;
    case 1:
      Role<SystemMessageWindows>::Get().ShowAuthRequestWindow(a.number);
      return;
    case 2:
      notice_(kCannotAddLine);
      return;
    default:
      return;
  }
}

void AuthFrames::AuthAnswer(const FrameView& f) {
  if (BodyTooShort(f, 6, "authorisation answer")) return;
  const AddReply a = ReadAddReply(f);
  if (!IsFrameUserNumber(a.number, "authorisation answer")) return;
  // Only "accepted" and "refused" are answers; any other value would file a message of a
  // type that does not come from a user (a broadcast without its block, among others).
  if (a.result > 1) {
    DebugLog(QStringLiteral("authorisation answer %1 from %2 ignored").arg(a.result).arg(a.number));
    return;
  }
  File(a.number, a.result == 0 ? SysMsgAuthAccepted : SysMsgAuthRefused);
  if (a.result == 0)
    moves_.Run(ContactMove::AddFriend, a.number, FrameRecord(a.stream, a.number), a.status);
}
