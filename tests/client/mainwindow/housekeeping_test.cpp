// The once-a-second housekeeping of timer item 8 and the message map: on-demand windows freed
// once hidden, user-record requests sent 15 at a time, and each private message number going
// to its handler.
#include "client/mainwindow/housekeeping.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "client/mainwindow/mainwindow.h"
#include "client/roles/callstatistics.h"
#include "client/seam/features.h"
#include "client/seam/role.h"
#include "client/seam/serverframe.h"
#include "client/session/session.h"
#include "client/store/programfolder.h"
#include "platform/util/bytes.h"
#include "platform/vcl/form.h"

namespace housekeeping_test {

QPointer<QWidget> OnDemandA, OnDemandB;

class FakeStatistics : public CallStatistics {
 public:
  void ShowLastSecond() override { ++shown; }
  int shown = 0;
};

class Housekeeping : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(QStringLiteral(TOLBRIN_STAGE_DIR));
    ResetClientState();
    w = new TTntForm1;
    w->LMDTimerPool1->setMyEnabled(false);  // ticked by hand
    w->timerItem(8)->SetEnabled(true);
    SetHousekeepingSender([this](std::uint8_t code, const QByteArray& body) {
      frames.push_back({code, body});
      return sendSucceeds;
    });
  }
  void TearDown() override {
    SetHousekeepingSender(nullptr);
    delete w;
    Session.state = SessionClosed;
    ResetClientState();
  }
  // One second of the timer pool: item 8 runs once.
  void second() {
    for (int i = 0; i < 10; ++i) w->LMDTimerPool1->Timer1Timer();
  }
  std::vector<std::int32_t> numbersOf(const QByteArray& body) {
    std::vector<std::int32_t> out;
    util::ByteReader r(body.constData(), body.size());
    while (r.remaining() >= 4) out.push_back(r.i32());
    return out;
  }
  QPointer<TTntForm1> w;
  std::vector<std::pair<std::uint8_t, QByteArray>> frames;
  bool sendSucceeds = true;
};

TEST_F(Housekeeping, FortyRequestsGoOutAsFifteenFifteenAndTen) {
  for (int n = 1; n <= 40; ++n) Role<UserRecordRequests>::Get().Ask(10000 + n);
  Session.state = SessionLoggedIn;
  second();
  second();
  second();
  second();  // nothing left
  ASSERT_EQ(frames.size(), 3u);
  const size_t sizes[] = {15, 15, 10};
  std::int32_t next = 10001;
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(frames[i].first, FrameUserInfo);
    const std::vector<std::int32_t> numbers = numbersOf(frames[i].second);
    ASSERT_EQ(numbers.size(), sizes[i]);
    for (std::int32_t n : numbers) EXPECT_EQ(n, next++);  // in queue order
  }
  EXPECT_EQ(Role<UserRecordRequests>::Get().Pending(), 0);
  // The whole frame: code, length n x 4 little-endian, the numbers.
  const QByteArray frame = BuildServerFrame(FrameUserInfo, frames[2].second);
  EXPECT_EQ(frame.size(), 43);
  EXPECT_EQ(frame.left(3), QByteArray("I\x28\x00", 3));
}

TEST_F(Housekeeping, NumbersStayQueuedUntilTheirBatchIsSent) {
  for (int n = 1; n <= 20; ++n) Role<UserRecordRequests>::Get().Ask(n);
  second();  // not logged in: nothing goes, nothing is lost
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(Role<UserRecordRequests>::Get().Pending(), 20);
  Session.state = SessionLoggedIn;
  sendSucceeds = false;
  second();
  EXPECT_EQ(Role<UserRecordRequests>::Get().Pending(), 20);
  sendSucceeds = true;
  second();
  EXPECT_EQ(Role<UserRecordRequests>::Get().Pending(), 5);
  // The failed batch is the one that went out again.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].second, frames[1].second);
  EXPECT_EQ(numbersOf(frames[1].second).front(), 1);
}

TEST_F(Housekeeping, AHiddenOnDemandWindowIsFreedOnTheNextTick) {
  OnDemandForms().Add(&OnDemandA);
  OnDemandForms().Add(&OnDemandB);
  OnDemandA = new QWidget;
  OnDemandB = new QWidget;
  OnDemandB->show();
  QPointer<QWidget> heldElsewhere = OnDemandA.data();
  second();
  EXPECT_TRUE(OnDemandA.isNull());  // cleared at once: the next use makes a new one
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(heldElsewhere.isNull());
  EXPECT_FALSE(OnDemandB.isNull());  // shown: kept
  OnDemandB->hide();
  second();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(OnDemandB.isNull());
}

TEST_F(Housekeeping, AWindowWhoseModalLoopRunsIsNotFreed) {
  OnDemandForms().Add(&OnDemandA);
  OnDemandA = new QWidget;
  QPointer<QWidget> window = OnDemandA.data();
  {
    vcl::ModalLoopScope modal(window);
    // The ticks go on inside the loop, while the window is hidden.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
      second();
      loop.quit();
    });
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window.isNull());
    EXPECT_FALSE(OnDemandA.isNull());
  }
  second();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST_F(Housekeeping, TheCallCountersAreShownEachSecond) {
  FakeStatistics stats;
  Role<CallStatistics>::Set(&stats);
  second();
  second();
  EXPECT_EQ(stats.shown, 2);
  Role<CallStatistics>::Reset();
}

TEST_F(Housekeeping, EachPrivateMessageGoesToItsHandler) {
  const unsigned owned[] = {
      win::WM_PEER_PLAYERS, win::WM_PEER_CONNECT_FAILED, win::WM_PEER_CHAT,      win::WM_PEER_AUDIO,
      win::WM_PEER_VIDEO,   win::WM_PEER_CONTROL,        win::WM_END_CALL_MEDIA, win::WM_PEER_DATA};
  const MessageWork installed = Features().messages;
  std::map<unsigned, int> ran;
  for (unsigned msg : owned)
    Features().messages.Set(msg, [&ran](win::AppMessage& m) { ++ran[m.msg()]; });
  for (unsigned msg : owned) EXPECT_TRUE(win::sendAppMessage(w, msg)) << msg;
  for (unsigned msg : owned) EXPECT_EQ(ran[msg], 1) << msg;
  // The main window's own handlers answer without any feature's work; WM_APP + 7 is nobody's.
  for (unsigned msg : {win::WM_SEND_PENDING, win::WM_FREE_FORM})
    EXPECT_TRUE(win::sendAppMessage(w, msg)) << msg;
  EXPECT_FALSE(win::sendAppMessage(w, win::WM_APP + 7));
  Features().messages.Clear();
  EXPECT_TRUE(win::sendAppMessage(w, win::WM_PEER_CHAT));  // named, even without work
  Features().messages = installed;
}

}  // namespace housekeeping_test
