// The main window's timer items that belong to later features. Until a feature arrives its
// item is never switched on, or switched on with nothing to do yet.
#include "client/mainwindow/mainwindow.h"
#include "client/ui/notices.h"
#include "client/ui/questionbox.h"

void TTntForm1::RxTimerEvent2Timer(QObject*) {}
void TTntForm1::RxTimerEvent3Timer(QObject*) { timerItem(3)->SetEnabled(false); }
void TTntForm1::RxTimerEvent4Timer(QObject*) {}
void TTntForm1::RxTimerEvent5Timer(QObject*) { timerItem(5)->SetEnabled(false); }
void TTntForm1::RxTimerEvent6Timer(QObject*) {}
void TTntForm1::RxTimerEvent7Timer(QObject*) {}
void TTntForm1::RxTimerEvent8Timer(QObject*) {}
void TTntForm1::RxTimerEvent9Timer(QObject*) { timerItem(9)->SetEnabled(false); }
void TTntForm1::RxTimerEvent10Timer(QObject*) {
  // 1. The global hot keys of pending messages and of remote control belong here, first.
  // 2. Countdowns of the open question boxes.
  TickQuestionBoxes();
  // 3. Lifetime and fade-out of the open notices.
  TickNotices();
  // 4. The file-send pump goes last.
}
void TTntForm1::RxTimerEvent13Timer(QObject*) {}
void TTntForm1::RxTimerEvent14Timer(QObject*) { timerItem(14)->SetEnabled(false); }
void TTntForm1::RxTimerEvent16Timer(QObject*) {}
