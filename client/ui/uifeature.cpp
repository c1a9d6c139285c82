// The shared windows as a feature: the countdowns of the question boxes and the lifetime of
// the notices run on timer item 10, after the hot keys and before the file pump.
#include "client/app/features.h"
#include "client/ui/notices.h"
#include "client/ui/questionbox.h"

namespace {

const FeatureInstaller kUi("ui", [](FeatureHost& host) {
  host.timers.Add(10, [](QObject*) { TickQuestionBoxes(); }, Item10::QuestionCountdowns);
  host.timers.Add(10, [](QObject*) { TickNotices(); }, Item10::NoticeLifetimes);
});

}  // namespace
