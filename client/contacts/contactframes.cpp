#include "client/contacts/contactframes.h"

#include <set>

#include "client/contacts/contactmodel.h"
#include "client/contacts/contactmoves.h"
#include "client/contacts/contactstore.h"
#include "client/frames/framebody.h"
#include "client/frames/frameroutes.h"
#include "client/frames/framesounds.h"
#include "client/roles/contactwindows.h"
#include "client/seam/debuglog.h"
#include "client/seam/role.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/userrecord.h"
#include "platform/util/bytes.h"

UserRecord& ReceivedProfile() {
  static UserRecord profile;
  return profile;
}

namespace {

// The caption of a group's header, as the trace of a full list names it.
QString HeaderCaption(ContactGroup g) {
  switch (g) {
    case ContactGroup::Friends:
      return QString::fromUtf8("我的好友");
    case ContactGroup::Strangers:
      return QString::fromUtf8("陌生人");
    case ContactGroup::BlackList:
      break;
  }
  return QString::fromUtf8("黑名单");
}

constexpr FrameRoute<ContactFrames> kRoutes[] = {
    {FrameOnlineAlert, &ContactFrames::OnlineAlert},
    {FrameOnline, &ContactFrames::Online},
    {FrameAway, &ContactFrames::Away},
    {FrameOffline, &ContactFrames::Offline},
    {FrameFriendList, &ContactFrames::FriendList},
    {FrameBlackList, &ContactFrames::BlackList},
    {FrameToStrangers, &ContactFrames::ToStrangers},
    {FrameToBlackList, &ContactFrames::ToBlackList},
    {FrameFriendRemoved, &ContactFrames::FriendRemoved},
    {FrameUserInfo, &ContactFrames::UserInfo},
    {FrameProfile, &ContactFrames::Profile},
};

// The single number of a move's body; false (traced) when the body is shorter.
bool OnlyNumber(const FrameView& f, const char* what, std::int32_t* number) {
  if (BodyTooShort(f, 4, what)) return false;
  *number = util::ByteReader(f.body, f.length).i32();
  return IsFrameUserNumber(*number, what);
}

}  // namespace

void ContactFrames::Install(FrameTable& table) {
  InstallFrameRoutes(table, this, kRoutes);
}

void ContactFrames::Dispatch(const FrameView& f) {
  RouteFrame(this, kRoutes, f);
}

void ContactFrames::OnlineAlert(const FrameView& f) {
  PlayFrameSound(QStringLiteral("global.wav"));
  Online(f);
}

void ContactFrames::Online(const FrameView& f) {
  Presence(f, true, PortraitList::Online);
}

void ContactFrames::Away(const FrameView& f) {
  Presence(f, true, PortraitList::Away);
}

void ContactFrames::Offline(const FrameView& f) {
  Presence(f, false, PortraitList::Offline);
}

void ContactFrames::Presence(const FrameView& f, bool online, PortraitList list) {
  model_.AutoSortOff(ContactGroup::Friends);
  model_.AutoSortOff(ContactGroup::Strangers);
  // Only friends show a presence; strangers and black-listed users stay as they are.
  for (std::int32_t n : UserNumbersOf(f, 0, "presence"))
    model_.SetPresence(ContactGroup::Friends, n, online, list);
  model_.SortContactGroup(ContactGroup::Friends);
  model_.SortContactGroup(ContactGroup::Strangers);
}

void ContactFrames::FriendList(const FrameView& f) {
  FullList(f, ContactGroup::Friends);
}

void ContactFrames::BlackList(const FrameView& f) {
  FullList(f, ContactGroup::BlackList);
}

void ContactFrames::FullList(const FrameView& f, ContactGroup g) {
  if (BodyTooShort(f, 1, "contact list")) return;
  DebugLog(HeaderCaption(g), DebugMemo::Lower);
  const std::uint8_t stamp = static_cast<std::uint8_t>(f.body[0]);
  const std::int32_t own = OwnUserNumber();
  const bool friends = g == ContactGroup::Friends;

  model_.AutoSortOff(g);
  std::set<std::int32_t> listed;
  for (std::int32_t n : UserNumbersOf(f, 1, "contact list")) {
    listed.insert(n);
    if (model_.Contains(g, n)) continue;
    // A contact in another group leaves it as the matching move takes it, so that no number
    // stands in two groups.
    if (model_.GroupOf(n))
      moves_.Run(friends ? ContactMove::AddFriend : ContactMove::ToBlackList, n);
    else
      model_.Add(g, ContactModel::NumberContact(n));
  }
  store_.Synchronise(g, own, listed);
  // A contact the list no longer holds goes as any removal takes it: its messages dropped,
  // its count off the header, its button out of the flashing set.
  std::vector<std::int32_t> unlisted;
  for (const auto& [n, e] : model_.Entries(g))
    if (!listed.count(n)) unlisted.push_back(n);
  for (std::int32_t n : unlisted) model_.Remove(g, n, QueuedMessages::Drop);

  store_.SetStamp(own, friends ? ContactStore::Stamp::Friend : ContactStore::Stamp::Black, stamp);
  (friends ? LoginAccount.FriendStamp : LoginAccount.BlackStamp) = stamp;
  model_.SortContactGroup(g);
}

void ContactFrames::ToStrangers(const FrameView& f) {
  std::int32_t n = 0;
  if (OnlyNumber(f, "move to strangers", &n)) moves_.Run(ContactMove::ToStrangers, n);
}

void ContactFrames::ToBlackList(const FrameView& f) {
  std::int32_t n = 0;
  if (OnlyNumber(f, "move to black list", &n)) moves_.Run(ContactMove::ToBlackList, n);
}

void ContactFrames::FriendRemoved(const FrameView& f) {
  std::int32_t n = 0;
  if (OnlyNumber(f, "friend removed", &n)) moves_.Run(ContactMove::FriendRemoved, n);
}

void ContactFrames::TakeRecord(ContactGroup g, const UserRecord& record) {
  const std::int32_t number = record.userID();
  model_.Change(g, number, [&record](Contact& c) {
    c.caption = record.nickname();
    c.imageIndex = record.portrait();
  });
  store_.SetRecord(g, OwnUserNumber(), number, record);
}

void ContactFrames::UserInfo(const FrameView& f) {
  model_.AutoSortOff(ContactGroup::Friends);
  model_.AutoSortOff(ContactGroup::BlackList);
  util::ByteReader r(f.body, f.length);
  // Entries of [length byte][stream], read while more than one byte of the body remains.
  while (r.remaining() > 1) {
    const qsizetype at = r.pos();
    const int length = r.u8();  // 0 to 255
    if (!r.has(length)) {
      DebugLog(
          QStringLiteral("record entry at %1 declares %2 bytes, %3 left; rest of the frame skipped")
              .arg(at)
              .arg(length)
              .arg(r.remaining()));
      break;
    }
    UserRecord record = UserRecord::Blank();
    if (!record.Unpack(r.bytes(length))) {
      DebugLog(
          QStringLiteral("record entry at %1 does not inflate to a whole record; skipped").arg(at));
      continue;
    }
    const std::int32_t number = record.userID();
    if (!IsFrameUserNumber(number, "record entry")) continue;
    // Strangers keep what they show: only friends and black-listed users are updated.
    if (model_.Contains(ContactGroup::Friends, number)) TakeRecord(ContactGroup::Friends, record);
    if (model_.Contains(ContactGroup::BlackList, number))
      TakeRecord(ContactGroup::BlackList, record);
  }
  model_.SortContactGroup(ContactGroup::Friends);
  model_.SortContactGroup(ContactGroup::BlackList);
}

void ContactFrames::Profile(const FrameView& f) {
  if (BodyTooShort(f, 4, "profile")) return;
  util::ByteReader r(f.body, f.length);
  const std::int32_t number = r.i32();
  if (!IsFrameUserNumber(number, "profile")) return;
  // A fresh blank record each time: nothing of the profile viewed before can show through.
  UserRecord record = UserRecord::Blank();
  if (!record.Unpack(r.rest())) {
    DebugLog(
        QStringLiteral("profile of %1 does not inflate to a whole record; ignored").arg(number));
    return;
  }
  record.setUserID(number);
  ReceivedProfile() = record;
  Role<ContactWindows>::Get().ShowProfile(number, ReceivedProfile());
  if (const auto g = model_.GroupOf(number)) TakeRecord(*g, record);
}
