#include "client/frames/sessionreplies.h"

#include <QtEndian>
#include <cstring>

#include "client/calls/udpidentity.h"
#include "client/frames/framebody.h"
#include "client/frames/sessionactions.h"
#include "client/frames/systemmessages.h"
#include "client/seam/debuglog.h"
#include "client/seam/frametable.h"
#include "client/session/accountoptions.h"
#include "client/session/accountrequests.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/liststamps.h"
#include "client/store/timestamps.h"
#include "client/ui/storefailure.h"
#include "platform/db/tdatetime.h"
#include "platform/net/ipv4.h"
#include "platform/util/bytes.h"

namespace {

// Puts the table into Edit on the row of `number`, or, with `create`, into Append with the
// number set when there is none. Returns false when there is neither; `created` tells which.
bool EditAccountRow(db::Table& t, std::int32_t number, bool create, bool* created = nullptr) {
  t.Refresh();
  if (t.Locate({QStringLiteral("ID")}, {number})) {
    t.Edit();
    if (created) *created = false;
    return true;
  }
  if (!create) {
    DebugLog(QStringLiteral("no row of table user for %1").arg(number));
    return false;
  }
  t.Append();
  t.FieldByName(QStringLiteral("ID")).SetAsInteger(number);
  if (created) *created = true;
  return true;
}

void PostRow(db::Table& t) {
  if (!t.Post()) t.Cancel();
}

}  // namespace

SessionReplies::SessionReplies(SessionActions& actions, Clock now)
    : actions_(&actions),
      now_(now ? std::move(now) : [] { return QDateTime::currentDateTime(); }) {}

db::Table* SessionReplies::UserTable() {
  if (!Form37 || !Form37->DBISAMTable1.Active()) return nullptr;
  return &Form37->DBISAMTable1;
}

void SessionReplies::Dispatch(const FrameView& f) {
  switch (f.code) {
    case FrameKeepAlive:
      return KeepAlive(f);
    case FrameAck:
      return Ack(f);
    case FrameLogin:
      return Login(f);
    case FramePassword:
      return Password(f);
    case FrameRegister:
      return Register(f);
    case FrameUpdateInfo:
      return UpdateInfo(f);
    default:
      return;  // the frames of other features (see FrameTable), outbound-only codes
  }
}

void SessionReplies::Install(FrameTable& table) {
  const struct {
    int code;
    void (SessionReplies::*handler)(const FrameView&);
  } own[] = {
      {FrameKeepAlive, &SessionReplies::KeepAlive}, {FrameAck, &SessionReplies::Ack},
      {FrameLogin, &SessionReplies::Login},         {FramePassword, &SessionReplies::Password},
      {FrameRegister, &SessionReplies::Register},   {FrameUpdateInfo, &SessionReplies::UpdateInfo}};
  for (const auto& o : own)
    table.Set(o.code, [this, h = o.handler](const FrameView& f) { (this->*h)(f); });
}

void SessionReplies::KeepAlive(const FrameView& f) {
  // 0 online count; from 4 the notice time and, from 12, the broadcast's stream.
  if (BodyTooShort(f, 4, "keep-alive")) return;
  util::ByteReader r(f.body, f.length);
  Session.keepAliveMisses = 0;
  Session.onlineUsers = r.i32();
  actions_->ShowOnlineCount(Session.onlineUsers);
  // A broadcast part shorter than its notice time is taken as no broadcast.
  if (f.length < 12) return;
  const double noticeTime = r.f64();
  const QByteArray stream = r.rest();
  if (!stream.isEmpty()) {
    auto rec = std::make_unique<SYS_MSG_RECORD>();
    rec->userID = kServerAccount;
    rec->type = SysMsgBroadcast;
    rec->broadcast = SYS_MSG_RECORD::BroadcastBlock(stream);
    AddSystemMessage(std::move(rec));
  }
  if (!IsPlausibleTime(noticeTime)) {
    DebugLog(QStringLiteral("keep-alive notice time %1 is no date; ignored").arg(noticeTime));
    return;
  }
  Session.sysMsgStamp = noticeTime;
  if (db::Table* t = UserTable(); t && EditAccountRow(*t, OwnUserNumber(), false)) {
    t->FieldByName(QStringLiteral("sysMsgStamp")).SetAsDateTime(noticeTime);
    PostRow(*t);
  }
}

void SessionReplies::Ack(const FrameView& f) {
  if (BodyTooShort(f, 5, "acknowledgement")) return;
  util::ByteReader r(f.body, f.length);
  const std::uint8_t code = r.u8();
  const std::int32_t user = r.i32();
  if (code == FrameMessage) actions_->MessageAcknowledged(user);
}

void SessionReplies::Login(const FrameView& f) {
  if (BodyTooShort(f, 1, "login")) return;
  const char sub = f.body[0];
  // The data each answer carries after its sub-code.
  int minimum = 1;
  if (sub == 'O' || sub == 'N') minimum = 2;
  if (sub == 'D' || sub == 'S') minimum = 5;
  if (BodyTooShort(f, minimum, "login")) return;

  actions_->StopLoginTimeout();
  if (sub != 'S') actions_->EndLoginAttempt();
  DebugLog(QStringLiteral("CoolTrayIcon1->CycleIcons = false : ") + QChar::fromLatin1(sub));

  switch (sub) {
    case 'O':
      return LoggedIn(f);
    case 'P':
    case 'I':
    case 'V':
      return Refused(sub);
    case 'D':
      return LoggedInElsewhere(f);
    case 'N':
      DirectlyReachable = f.body[1] != 0;
      return;
    case 'S':
      std::memcpy(OwnPunchToken.data(), f.body + 1, OwnPunchToken.size());
      return;
    default:
      return;
  }
}

void SessionReplies::LoggedIn(const FrameView& f) {
  util::ByteReader r(f.body, f.length);
  r.skip(1);
  const bool reachable = r.u8() != 0;

  Session.idleCounter = 0;
  // A table that failed in the last session is told of again when it fails in this one.
  ResetStoreFailureNotice();
  actions_->EnableChatWindows();
  Session.state = SessionLoggedIn;

  const std::int32_t own = OwnUserNumber();
  db::Table* user = UserTable();
  if (user) {
    user->Refresh();
    if (user->Locate({QStringLiteral("ID")}, {own}) &&
        user->FieldByName(QStringLiteral("videoPort")).AsInteger() != 0)
      actions_->SendVideoPort();
  }
  actions_->CloseRegistrationWizard();
  DirectlyReachable = reachable;
  Session.keepAliveMisses = 0;

  // The own record is taken only when it inflates to the whole record; its number field is
  // not the server's to change.
  bool recordTaken = false;
  if (f.length > 2) {
    const std::uint8_t infoStamp = r.u8();
    UserRecord received = LoginAccount.record.profile();
    if (received.Unpack(r.rest())) {
      received.setUserID(own);
      LoginAccount.record.setProfile(received);
      LoginAccount.InfoStamp = infoStamp;
      recordTaken = true;
    } else {
      DebugLog(QStringLiteral("own record from the login reply does not inflate; kept"));
    }
  }
  LoginAccount.record.setPasswordDigest(Session.lastDigest);

  PurgeOldMessages(own);

  if (user) {
    bool created = false;
    EditAccountRow(*user, own, true, &created);
    const bool remember = !created && user->FieldByName(QStringLiteral("autoLogin")).AsBoolean();
    user->FieldByName(QStringLiteral("record"))
        .SetAsBytes(StoredAccountRecord(LoginAccount.record, remember));
    if (recordTaken)
      user->FieldByName(QStringLiteral("InfoStamp")).SetAsInteger(LoginAccount.InfoStamp);
    if (created) {
      user->FieldByName(QStringLiteral("FriendStamp")).SetAsInteger(kNeverSynchronised);
      user->FieldByName(QStringLiteral("BlackStamp")).SetAsInteger(kNeverSynchronised);
      user->FieldByName(QStringLiteral("autoLogin")).SetAsBoolean(false);
      user->FieldByName(QStringLiteral("hideLogin")).SetAsBoolean(false);
    }
    PostRow(*user);
  }

  actions_->ShowOwnNumber(own);
  Session.accountLoaded = true;
  actions_->CloseLoginDialog();
  actions_->LoadContactLists();
  actions_->AddToAccountList(own);
  actions_->SendUdpRegistration(true);
  actions_->SendUdpRegistration(true);
  actions_->SendUdpRegistrationChecked(true);
  actions_->ShowPresenceStatus(Session.login.status, true);
}

void SessionReplies::PurgeOldMessages(std::int32_t own) {
  if (!Form37) return;
  db::Query& q = Form37->DBISAMQuery5;
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(own);
  q.ParamByName(QStringLiteral("msgDateTime"))
      .SetAsDateTime(db::ToTDateTime(now_()) - kMessageKeepDays);
  q.ExecSQL();
  // The open tables see what the query removed.
  db::Table* const tables[] = {&Form37->DBISAMTable1, &Form37->DBISAMTable2, &Form37->DBISAMTable3,
                               &Form37->DBISAMTable4, &Form37->DBISAMTable5, &Form37->DBISAMTable6};
  for (db::Table* t : tables)
    if (t->Active()) t->Refresh();
}

void SessionReplies::Refused(char subCode) {
  Session.reloginWish = false;
  actions_->CloseSocket();
  actions_->EnableRegistrationButton();
  actions_->ShowNoticeLine(subCode == 'P' ? 60 : subCode == 'I' ? 61 : 73);
  if (subCode == 'V') actions_->OfferUpgrade();
}

void SessionReplies::LoggedInElsewhere(const FrameView& f) {
  util::ByteReader r(f.body, f.length);
  r.skip(1);
  const std::uint32_t networkOrder = r.raw32();
  Session.reloginWish = false;
  actions_->CloseSocket();
  auto rec = std::make_unique<SYS_MSG_RECORD>();
  rec->userID = kServerAccount;
  rec->type = SysMsgLoggedInElsewhere;
  rec->SetDataText(net::Ipv4Address(qFromBigEndian(networkOrder)).toString());
  AddSystemMessage(std::move(rec));
}

void SessionReplies::Password(const FrameView& f) {
  if (BodyTooShort(f, 1, "password")) return;
  if (!AccountRequests.passwordChange) {
    DebugLog(QStringLiteral("password reply without a change pending; ignored"));
    return;
  }
  AccountRequests.passwordChange = false;
  actions_->EnablePasswordChange();
  if (f.body[0] == 1) {
    actions_->ShowNoticeLine(55);
    return;
  }
  LoginAccount.record.setPasswordDigest(Session.lastDigest);
  if (db::Table* t = UserTable(); t && EditAccountRow(*t, OwnUserNumber(), false)) {
    const bool remember = t->FieldByName(QStringLiteral("autoLogin")).AsBoolean();
    t->FieldByName(QStringLiteral("record"))
        .SetAsBytes(StoredAccountRecord(LoginAccount.record, remember));
    PostRow(*t);
  }
  actions_->ShowNoticeLine(56);
  actions_->CloseProfileEdit();
}

void SessionReplies::UpdateInfo(const FrameView& f) {
  if (BodyTooShort(f, 1, "profile update")) return;
  if (!AccountRequests.profileUpdate) {
    DebugLog(QStringLiteral("profile reply without an update pending; ignored"));
    return;
  }
  AccountRequests.profileUpdate = false;
  actions_->EnableProfileSave();
  if (f.body[0] == 1) {
    actions_->ShowNoticeLine(58);
    return;
  }
  const std::int32_t own = OwnUserNumber();
  UserRecord edited = AccountRequests.profileEditCopy;
  edited.setUserID(own);  // the number is the account's, whatever the copy holds
  LoginAccount.record.setProfile(edited);
  if (db::Table* t = UserTable(); t && EditAccountRow(*t, own, false)) {
    db::Field& stamp = t->FieldByName(QStringLiteral("InfoStamp"));
    stamp.SetAsInteger(BumpedStamp(stamp.AsInteger()));
    // The digest goes into the row only while the account remembers its password.
    const bool remember = t->FieldByName(QStringLiteral("autoLogin")).AsBoolean();
    t->FieldByName(QStringLiteral("record"))
        .SetAsBytes(StoredAccountRecord(LoginAccount.record, remember));
    PostRow(*t);
  }
  actions_->ShowNoticeLine(59);
  actions_->CloseProfileEdit();
}

void SessionReplies::Register(const FrameView& f) {
  if (BodyTooShort(f, 1, "registration")) return;
  const bool failed = f.body[0] == 1;
  if (!failed && BodyTooShort(f, 5, "registration")) return;
  // An unasked reply would make a row holding the current account's record and password
  // digest under a number of the server's choosing, and log that in.
  if (!AccountRequests.registration) {
    DebugLog(QStringLiteral("registration reply without a registration pending; ignored"));
    return;
  }
  AccountRequests.registration = false;
  std::int32_t number = 0;
  if (!failed) {
    util::ByteReader r(f.body, f.length);
    r.skip(1);
    number = r.i32();
    if (!IsUserNumber(number)) {
      // No account can have it; the login time-out ends the attempt.
      DebugLog(QStringLiteral("registration reply with user number %1 ignored").arg(number));
      return;
    }
  }
  actions_->StopLoginTimeout();
  if (failed) {
    actions_->GoOffline(58);
    return;
  }
  actions_->ShowNoticeLine(65);

  if (db::Table* t = UserTable()) {
    EditAccountRow(*t, number, true);
    for (const char* stamp : {"InfoStamp", "FriendStamp", "BlackStamp"})
      t->FieldByName(QLatin1String(stamp)).SetAsInteger(0);
    t->FieldByName(QStringLiteral("autoLogin")).SetAsBoolean(false);
    t->FieldByName(QStringLiteral("hideLogin")).SetAsBoolean(false);
    // The record as it stands; the first login stores it again with its number set.
    t->FieldByName(QStringLiteral("record"))
        .SetAsBytes(StoredAccountRecord(LoginAccount.record, false));
    PostRow(*t);
  }
  LoginAccount.record.profile().setUserID(number);
  Session.accountLoaded = true;
  actions_->ShowOwnNumber(number);
  actions_->CloseRegistrationWizard();
  actions_->StartLogin(false, PresenceOnline, LoginAccount.record.passwordDigest(), false);
}
