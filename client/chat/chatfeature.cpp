// The chat windows: the send windows and message views (Role<MessageWindows>), the Alt keys
// of pending messages on timer item 10, the message manager (made on demand, closed with the
// account, deaf to its selections once the program closes), and their state back to a fresh
// start with the client's. Named so that it installs right after the message feature
// (client/messages), whose pending messages they show.
#include "client/chat/chatwindows.h"
#include "client/chat/emoticonpalette.h"
#include "client/chat/hotkeys.h"
#include "client/chat/messagemanager.h"
#include "client/chat/percontactwindows.h"
#include "client/chat/sendwindow.h"
#include "client/messages/emoticonset.h"
#include "client/roles/messagewindows.h"
#include "client/seam/features.h"
#include "client/seam/resetwork.h"
#include "client/seam/role.h"

namespace {

const FeatureInstaller kMessageWindows("messagewindows", [](FeatureHost& host) {
  host.SetRole<MessageWindows>(&MessageWindowsImpl());
  MessageHotKeys().Install();
  host.timers.Add(
      10, [](QObject*) { MessageHotKeys().Tick(); }, Item10::HotKeys);
  host.life.Add(LifeStep::CloseMessageManager, [] { TTntForm20::SetClosing(true); });
  // The list belongs to the program, not to the host: added once, whatever reinstalls.
  static const bool closesWithAccount = [] {
    ResetWork().Add(ResetStep::CloseWindows, [] {
      if (TntForm20) TntForm20->close();
    });
    return true;
  }();
  (void)closesWithAccount;
  host.AddReset([] {
    delete TntForm20.data();
    TTntForm20::SetClosing(false);
    FreeAllPerContactWindows();
    MessageHotKeys().Clear();
    if (TntForm15) TntForm15->deleteLater();
    TntForm15 = nullptr;
    Emoticons().Clear();
    ForgetSendWindowPictures();
  });
});

}  // namespace
