// The shared windows as a feature: the countdowns of the question boxes and the lifetime of
// the notices run on timer item 10, after the hot keys and before the file pump; the open
// boxes and notices, their cascade and the link opener are its state.
#include "client/seam/features.h"
#include "client/ui/notices.h"
#include "client/ui/questionbox.h"
#include "client/ui/storefailure.h"
#include "client/ui/urlopener.h"

namespace {

const FeatureInstaller kUi("ui", [](FeatureHost& host) {
  host.timers.Add(
      10, [](QObject*) { TickQuestionBoxes(); }, Item10::QuestionCountdowns);
  host.timers.Add(
      10, [](QObject*) { TickNotices(); }, Item10::NoticeLifetimes);
  host.AddReset([] {
    // A box still waiting answers no and ends its loop; notices go at once.
    CloseQuestionBoxes();
    for (TTntForm22* n : OpenNotices()) delete n;
    NoticeCascadePosition().Reset();
    setUrlOpener(nullptr);
    ResetStoreFailureNotice();
  });
});

}  // namespace
