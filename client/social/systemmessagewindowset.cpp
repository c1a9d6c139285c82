/*
 * Routes each system message to its window. Per-user windows live in four function-static maps
 * keyed by user number: Find looks for an open one and Open is used when there is none, so the
 * header is filled only once. Answer windows are the exception: they call Open directly and refill
 * the header every time. Single windows are made on first use by SingleWindow and translated once,
 * at creation.
 */
#include "client/social/systemmessagewindowset.h"

#include "client/frames/systemmessages.h"
#include "client/l10n/language.h"
#include "client/social/broadcastwindow.h"
#include "client/social/elsewherewindow.h"
#include "client/social/historywindow.h"
#include "client/social/systemmessagedata.h"
#include "platform/richedit/richedit.h"

namespace systemmessagewindowset {

template <class Form>
Form* SingleWindow(QPointer<Form>& slot) {
  // QPointer turns null when its window is deleted, so a freed window is made again on the next
  // use; TranslateNewForm runs only for a fresh one.
  if (!slot) {
    slot = new Form();
    TranslateNewForm(slot);
  }
  return slot;
}

void Raise(QWidget* w) {
  // Unlike BringWindowToFront, this neither restores a minimised window nor activates it.
  w->show();
  w->raise();
}

}  // namespace systemmessagewindowset

PerContactWindows<TTntForm6>& AuthRequestWindows() {
  static PerContactWindows<TTntForm6> windows;
  return windows;
}

PerContactWindows<TTntForm8>& IncomingRequestWindows() {
  static PerContactWindows<TTntForm8> windows;
  return windows;
}

PerContactWindows<TTntForm12>& AuthAnswerWindows() {
  static PerContactWindows<TTntForm12> windows;
  return windows;
}

PerContactWindows<TTntForm18>& UserNoticeWindows() {
  static PerContactWindows<TTntForm18> windows;
  return windows;
}

SystemMessageWindowSet& SystemMessageWindowsImpl() {
  static SystemMessageWindowSet windows;
  return windows;
}

void SystemMessageWindowSet::ShowAuthRequestWindow(std::int32_t number) {
  TTntForm6* w = AuthRequestWindows().Find(number);
  if (!w) {
    w = AuthRequestWindows().Open(number);
    w->FillHeader(number);
  }
  systemmessagewindowset::Raise(w);
  // Only the request writer takes focus, so the user can type into its memo at once.
  w->activateWindow();
  w->TntMemo1->setFocus();
}

void SystemMessageWindowSet::ShowSystemMessage(int kind, std::int32_t number, double time,
                                               const QByteArray& data) {
  using namespace systemmessagewindowset;
  switch (kind) {
    case SysMsgAuthRequest: {
      TTntForm8* w = IncomingRequestWindows().Find(number);
      if (!w) {
        w = IncomingRequestWindows().Open(number);
        w->FillHeader(number);
      }
      // The text as the UTF-16 it is: a code page would lose what it cannot show.
      w->SetRequestText(SystemMessageText(data));
      Raise(w);
      return;
    }
    case SysMsgAuthAccepted:
    case SysMsgAuthRefused: {
      // There is no Find here: the header and line are set on every message, so a later refusal
      // replaces an earlier acceptance in the same window.
      TTntForm12* w = AuthAnswerWindows().Open(number);
      w->FillHeader(number);
      w->ShowLine(kind == SysMsgAuthAccepted ? TTntForm12::kAcceptedLine
                                             : TTntForm12::kRefusedLine);
      Raise(w);
      return;
    }
    case SysMsgUserNotice: {
      TTntForm18* w = UserNoticeWindows().Find(number);
      if (!w) {
        w = UserNoticeWindows().Open(number);
        w->FillHeader(number);
        w->ShowNotice();
      }
      Raise(w);
      return;
    }
    case SysMsgBroadcast: {
      TTntForm27* w = SingleWindow(TntForm27);
      w->ShowBroadcast(time, data);
      BringWindowToFront(w);
      return;
    }
    case SysMsgLoggedInElsewhere: {
      TTntForm33* w = SingleWindow(TntForm33);
      w->ShowLogin(time, SystemMessageText(data));
      BringWindowToFront(w);
      return;
    }
    default:
      return;
  }
}

void SystemMessageWindowSet::ShowHistory() {
  // The history is loaded before the window is shown, so it is filled when it appears.
  LoadSystemMessageHistory();
  BringWindowToFront(TntForm21);
}
