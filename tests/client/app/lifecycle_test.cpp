// The order of the start-up and close work that features put into the life cycle, through a
// real start-up and close of the main window; and the seams that features plug into.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include "client/app/initialization.h"
#include "client/callwindow/callwindow.h"
#include "client/callwindow/fullscreenwindow.h"
#include "client/mainwindow/mainwindow.h"
#include "client/roles/callcontrol.h"
#include "client/seam/features.h"
#include "client/seam/role.h"
#include "client/seam/serverframe.h"
#include "client/search/searchwindow.h"
#include "client/session/loginwindow.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/programfolder.h"
#include "client/ui/debuglogwindow.h"
#include "platform/win/fakeregistry.h"
#include "platform/win/messages.h"
#include "support/tempdir.h"

#include "appfixture.h"

namespace {

// Appends a recorder to every LifeStep, so a test can compare the names that ran, in order,
// against the expected sequence.
class LifeCycleOrder : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Clears client state first, so roles or flags left by an earlier test cannot change which
    // steps run.
    ResetClientState();
    // Every place records itself, after the work the installed features put there.
    for (int i = 0; i < static_cast<int>(LifeStep::Count); ++i) {
      const auto step = static_cast<LifeStep>(i);
      // Each recorder is added after the installed features' work, so it runs last at its step;
      // the name comes from LifeStepNames at the same index.
      Features().life.Add(step, [this, i] { ran << QString::fromLatin1(LifeStepNames()[i]); });
    }
  }
  void TearDown() override {
    AppFixture::TearDown();
    // Reinstall drops the recorders, which capture this fixture, before the fixture is destroyed.
    Features().Reinstall();  // without the recorders
    ResetClientState();
  }
  QStringList ran;
};

// A CallControl reporting two peer players, so the close request takes the in-call path.
class PeerInCall : public CallControl {
 public:
  int PeerPlayerCount() override { return 2; }
};

}  // namespace

// Creating the main window runs two steps, InitializeApplication seven, FormCloseQuery one and
// FormClose eight; each batch is checked and then cleared.
TEST_F(LifeCycleOrder, StartUpAndCloseRunEveryPlaceInItsOrder) {
  createWindows();
  EXPECT_EQ(ran, (QStringList{"SpeechCodec", "PingWatchdog"}));
  ran.clear();
  InitializeApplication();
  EXPECT_EQ(ran, (QStringList{"VideoCodec", "EncoderState", "Language", "VideoBuffer",
                              "MediaLocks", "DockState", "Skin"}));
  ran.clear();
  ASSERT_TRUE(TntForm1->FormCloseQuery());
  EXPECT_EQ(ran, (QStringList{"CloseRequestInCall"}));
  ran.clear();
  TntForm1->FormClose();
  EXPECT_EQ(ran, (QStringList{"CloseMessageManager", "CloseSessionReset", "CloseCapturePages",
                              "ClosePeerSession", "CloseVideoCapture", "CloseVideoCompressor",
                              "ClosePlayer", "CloseMediaResources"}));
  ran.clear();
  TntForm1->FormClose();  // a second close does nothing
  EXPECT_TRUE(ran.isEmpty());
}

TEST_F(LifeCycleOrder, ACloseRequestDuringACallStopsThePeerFirstAndAThrowingStepStopsNothing) {
  PeerInCall call;
  Role<CallControl>::Set(&call);
  // Added after the recorder, so this step's place is recorded before it throws.
  Features().life.Add(LifeStep::CloseRequestPortSearch,
                      [] { throw std::runtime_error("port search already gone"); });
  new TTntForm1;
  TntForm1->LMDTimerPool1->setMyEnabled(false);
  ran.clear();
  // With a peer in the call, the close request is refused and returns false.
  EXPECT_FALSE(TntForm1->FormCloseQuery());
  // The port search threw after its place was recorded; the request still went on.
  EXPECT_EQ(ran, (QStringList{"CloseRequestInCall", "CloseRequestPortSearch",
                              "CloseRequestPeerSession"}));
  // The refused close leaves timer item 1 enabled, even though the whole pool was stopped above.
  EXPECT_TRUE(TntForm1->timerItem(1)->Enabled());
  // Clears the fake before `call` goes out of scope, so the role never points at a destroyed
  // object.
  Role<CallControl>::Set(nullptr);
}

// Every name must be non-null and distinct, and the first and last names pin both ends of the step
// order.
TEST(LifeCycleNames, EveryPlaceHasItsName) {
  const auto& names = LifeStepNames();
  QStringList seen;
  for (const char* n : names) {
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(seen.contains(QLatin1String(n))) << n;
    seen << QLatin1String(n);
  }
  EXPECT_EQ(seen.first(), "SpeechCodec");
  EXPECT_EQ(seen.last(), "UnloadSkin");
}

// Checks the installed FeatureHost, not a fresh one: the listed frame codes, timer items 10, 12
// and 15, and the peer-thread messages each need a handler.
TEST(FeatureSeams, InstalledFeaturesFillTheirFramesAndTimerItems) {
  const FeatureHost& host = Features();
  for (int code : {FrameKeepAlive, FrameAck, FrameLogin, FramePassword, FrameRegister,
                   FrameUpdateInfo})
    EXPECT_TRUE(host.frames.Has(code)) << code;
  for (int code : {FrameFriendList, FrameBlackList, FrameOnline, FrameOnlineAlert, FrameProfile,
                   FrameAuthAnswer})
    EXPECT_TRUE(host.frames.Has(code)) << code;
  for (int code : {FrameMessage, FrameOfflineMessage, FrameSearch, FrameCallRequest,
                   FrameCallSignal})
    EXPECT_TRUE(host.frames.Has(code)) << code;
  // Codes that no frame has, and outbound-only codes, are dropped.
  for (int code : {int(FramePresence), 119, 255}) EXPECT_FALSE(host.frames.Has(code)) << code;
  for (int item : {10, 12, 15}) EXPECT_TRUE(host.timers.Has(item)) << item;
  // What the peer session's thread posts reaches the call feature through the main window.
  for (unsigned msg : {win::WM_PEER_PLAYERS, win::WM_PEER_CONNECT_FAILED, win::WM_PEER_AUDIO,
                       win::WM_PEER_VIDEO, win::WM_PEER_CONTROL, win::WM_PEER_DATA})
    EXPECT_TRUE(host.messages.Has(msg)) << msg;
  EXPECT_FALSE(host.life.Empty(LifeStep::Language));
  EXPECT_FALSE(host.life.Empty(LifeStep::PingWatchdog));
}

// Work added to one timer item runs in Item10 position order, not in the order of Add, giving
// keys, boxes, notices, pump.
TEST(FeatureSeams, SharedTimerItemRunsItsWorkByPosition) {
  TimerWork work;
  QStringList order;
  work.Add(10, [&](QObject*) { order << "notices"; }, Item10::NoticeLifetimes);
  work.Add(10, [&](QObject*) { order << "pump"; }, Item10::FilePump);
  work.Add(10, [&](QObject*) { order << "keys"; }, Item10::HotKeys);
  work.Add(10, [&](QObject*) { order << "boxes"; }, Item10::QuestionCountdowns);
  EXPECT_TRUE(work.Run(10, nullptr));
  EXPECT_EQ(order, (QStringList{"keys", "boxes", "notices", "pump"}));
  // Running an item that has no work returns false.
  EXPECT_FALSE(work.Run(11, nullptr));
}

// A role that no feature fills, whatever features are installed.
class UnfilledRole {
 public:
  // Role::Get on an unset role falls back to this default, whose Count gives 0.
  virtual ~UnfilledRole() = default;
  virtual int Count() { return 0; }
};

class FilledByTest : public UnfilledRole {
 public:
  int Count() override { return 2; }
};

TEST(FeatureSeams, ARoleFallsBackToItsDefaultAndResetsWithTheState) {
  EXPECT_EQ(Role<UnfilledRole>::Get().Count(), 0);
  FilledByTest fake;
  Role<UnfilledRole>::Set(&fake);
  EXPECT_EQ(Role<UnfilledRole>::Get().Count(), 2);
  // ResetClientState clears a role a test has set, so Get falls back to the default again.
  ResetClientState();
  EXPECT_FALSE(Role<UnfilledRole>::IsSet());
  EXPECT_EQ(Role<UnfilledRole>::Get().Count(), 0);
}

TEST(FeatureSeams, ARoleAnInstalledFeatureOffersSurvivesAResetButATestFakeDoesNot) {
  FeatureHost host;
  PeerInCall installed, fake;
  host.SetRole<CallControl>(&installed);
  Role<CallControl>::Set(&fake);
  // ResetState restores the role the host installed with SetRole and discards the fake set
  // directly on Role.
  host.ResetState();
  EXPECT_EQ(&Role<CallControl>::Get(), &installed);
  // Reset clears the global role, which otherwise points at `installed`, a local about to be
  // destroyed.
  Role<CallControl>::Reset();
}

TEST(FeatureSeams, ResettingTheClientStateForgetsASession) {
  // Quitting and the logged-in account's profile are both part of the state ResetClientState
  // wipes.
  Quitting.store(true);
  LoginAccount.record.profile().setUserID(4242);
  ResetClientState();
  EXPECT_FALSE(Quitting.load());
  EXPECT_EQ(LoginAccount.record.profile().userID(), 0);
}
