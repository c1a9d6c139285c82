#include "client/frames/framehooks.h"

#include <QCheckBox>

#include "client/store/databasemodule.h"
#include "client/session/loginwindow.h"
#include "client/session/session.h"
#include "client/session/sessionhooks.h"

namespace framehooks {

void OnlineAlert(const FrameView&) {}
void FriendList(const FrameView&) {}
void BlackList(const FrameView&) {}
void AuthRequest(const FrameView&) {}
void AuthRefused(const FrameView&) {}
void AddFriend(const FrameView&) {}
void UserInfo(const FrameView&) {}
void Online(const FrameView&) {}
void ToStrangers(const FrameView&) {}
void AuthAccepted(const FrameView&) {}
void UserNotice(const FrameView&) {}
void ToBlackList(const FrameView&) {}
void AuthAnswer(const FrameView&) {}
void FriendRemoved(const FrameView&) {}
void Away(const FrameView&) {}
void Offline(const FrameView&) {}
void Profile(const FrameView&) {}

void Message(const FrameView&) {}
void OfflineMessage(const FrameView&) {}
void Search(const FrameView&) {}
void CallRequest(const FrameView&) {}
void CallSignal(const FrameView&) {}

void LoadContactLists() {
  // The contact groups come with the contact model; what a login needs of this already
  // happens here: the main window shows, and the login dialog's two options are kept in the
  // account's own row.
  sessionhooks::ShowMainWindow();
  if (!Form37 || !TntForm11) return;
  db::Table& user = Form37->DBISAMTable1;
  if (!user.Active() || !user.Locate({QStringLiteral("ID")}, {OwnUserNumber()})) return;
  user.Edit();
  user.FieldByName("autoLogin").SetAsBoolean(TntForm11->TntCheckBox1->isChecked());
  user.FieldByName("hideLogin").SetAsBoolean(TntForm11->TntCheckBox2->isChecked());
  user.Post();
}

}  // namespace framehooks
