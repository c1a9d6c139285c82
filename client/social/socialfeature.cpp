// The authorisation and system-message windows as a feature: what the contact frames and the
// message centre open (Role<SystemMessageWindows>), the single windows among those made on
// demand, the history and the broadcast closed with the account, and their state back to a
// fresh start with the client's.
#include "client/seam/features.h"
#include "client/seam/ondemandwindows.h"
#include "client/seam/resetwork.h"
#include "client/social/broadcastwindow.h"
#include "client/social/elsewherewindow.h"
#include "client/social/historywindow.h"
#include "client/social/systemmessagehistory.h"
#include "client/social/systemmessagewindowset.h"

namespace socialfeature_cpp {

template <class Form>
void Free(QPointer<Form>& slot) {
  delete slot.data();
  slot = nullptr;
}

const FeatureInstaller kSocial("social", [](FeatureHost& host) {
  host.SetRole<SystemMessageWindows>(&SystemMessageWindowsImpl());
  // Both lists belong to the program, not to the host: added once, whatever reinstalls.
  static const bool added = [] {
    OnDemandForms().Add(&TntForm21);
    OnDemandForms().Add(&TntForm27);
    OnDemandForms().Add(&TntForm33);
    ResetWork().Add(ResetStep::CloseWindows, [] {
      if (TntForm21) TntForm21->close();
      if (TntForm27) TntForm27->close();
    });
    return true;
  }();
  (void)added;
  host.AddReset([] {
    Free(TntForm21);
    Free(TntForm27);
    Free(TntForm33);
    SetSystemMessageClock({});
  });
});

}  // namespace socialfeature_cpp
