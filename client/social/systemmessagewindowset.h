#pragma once
// The system-message windows behind Role<SystemMessageWindows>: the four per-user windows in
// their maps and the single broadcast, login-elsewhere and history windows, and which one a
// system message opens:
//
//   0 request      TTntForm8 of the sender; an open one gets the new text
//   1 accepted     TTntForm12 of the user, line 20 (an open one shows it too)
//   2 refused      TTntForm12 of the user, line 19 (an open one shows it too, rather than
//                  the "accepted" it may still show)
//   3 notice       TTntForm18 of the user; an open one comes up unchanged
//   4 broadcast    TTntForm27, in front
//   5 elsewhere    TTntForm33 with the other login's address, in front
//   any other kind opens nothing.
#include "client/chat/percontactwindows.h"
#include "client/social/authanswerwindow.h"
#include "client/social/authrequestwindow.h"
#include "client/social/incomingrequestwindow.h"
#include "client/roles/systemmessagewindows.h"
#include "client/social/usernoticewindow.h"

class SystemMessageWindowSet : public SystemMessageWindows {
 public:
  void ShowAuthRequestWindow(std::int32_t number) override;
  void ShowSystemMessage(int kind, std::int32_t number, double time,
                         const QByteArray& data) override;
  void ShowHistory() override;
};

PerContactWindows<TTntForm6>& AuthRequestWindows();
PerContactWindows<TTntForm8>& IncomingRequestWindows();
PerContactWindows<TTntForm12>& AuthAnswerWindows();
PerContactWindows<TTntForm18>& UserNoticeWindows();
// The program's system-message windows (what the feature sets as the role).
SystemMessageWindowSet& SystemMessageWindowsImpl();
