#pragma once
// Friends for the pictures of the main window: Alice and Bob online, then 陈静 and 10004
// offline, the first `count` of them added to the friends' group, which is opened.
#include "client/contacts/contactbarview.h"
#include "client/mainwindow/mainwindow.h"
#include "platform/outlookbar/outlookbar.h"

inline void AddSampleFriends(TTntForm1* w, int count) {
  const char* names[] = {"Alice", "Bob", "陈静", "10004"};
  for (int i = 0; i < count && i < 4; ++i) {
    Contact c;
    c.number = 10002 + i;
    c.caption = QString::fromUtf8(names[i]);
    c.imageIndex = i;
    c.online = i < 2;
    c.list = i < 2 ? PortraitList::Online : PortraitList::Offline;
    w->ContactBar->ContactAdded(ContactGroup::Friends, c);
  }
  w->mxOutlookBar1->SetActiveHeader(w->Header1);
}

// A main window as the tests look at it: its timers still, 10001 in the caption and the first
// `friends` sample friends in the opened friends' group.
inline TTntForm1* NewSampleMainWindow(int friends) {
  auto* w = new TTntForm1;
  w->LMDTimerPool1->setMyEnabled(false);
  w->ElPanel2->setText(QStringLiteral("10001"));
  AddSampleFriends(w, friends);
  return w;
}
