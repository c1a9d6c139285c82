// The flashing tick of timer item 7 as a function of the state it reads: the offsets over
// eight ticks, the headers' images, the message button, the tray icon's choice (system
// messages, queued messages by phase, each presence, a connecting login) and the call
// window's message button; and the tick on a bar whose flashing contact lost its button.
#include <gtest/gtest.h>

#include <QToolButton>

#include "client/contacts/messagequeue.h"
#include "client/contacts/unreadflasher.h"
#include "client/frames/systemmessages.h"
#include "client/session/session.h"
#include "contactuifixture.h"
#include "platform/outlookbar/outlookbutton.h"

namespace unreadflash_test {

using contactuifixture::ContactBarFixture;

TEST(FlashTick, OffsetsRunThroughFourPhasesTwice) {
  // There are four offsets per cycle, shown here over two cycles. Every second tick returns to
  // 0,0.
  const QPoint expected[] = {{-2, 2}, {0, 0}, {2, 2}, {0, 0}, {-2, 2}, {0, 0}, {2, 2}, {0, 0}};
  FlashInput in;
  for (const QPoint& e : expected) {
    const FlashOutput out = FlashTick(in);
    // Each next tick is fed the phase the last one returned. After eight ticks that chain is back
    // at phase 0.
    EXPECT_EQ(out.offset, e) << in.phase;
    in.phase = out.nextPhase;
  }
  EXPECT_EQ(in.phase, 0);
}

TEST(FlashTick, HeaderTakesTheImageWhileItCountsAndKeepsAnImageItHas) {
  struct Case {
    int unread, image;
    std::optional<int> change;
  };
  // With unread messages, a header with no image (-1) gets 82, and one that already has an image
  // is left alone. Without unread messages, any image is reset to -1, and a header already at -1
  // is left alone.
  const Case cases[] = {{1, -1, 82}, {1, 5, std::nullopt}, {1, 82, std::nullopt},
                        {0, 82, -1}, {0, 5, -1},           {0, -1, std::nullopt}};
  for (const Case& c : cases)
    for (int i = 0; i < 2; ++i) {
      FlashInput in;
      in.unread[i] = c.unread;
      in.headerImage[i] = c.image;
      const FlashOutput out = FlashTick(in);
      EXPECT_EQ(out.headerImage[i], c.change) << i << " " << c.unread << " " << c.image;
      // Only the header under test may change. The other one always reports no change.
      EXPECT_EQ(out.headerImage[1 - i], std::nullopt);
    }
}

TEST(FlashTick, MessageButtonBlinksOnlyWhileSystemMessagesWait) {
  FlashInput in;
  in.systemPending = true;
  std::vector<int> images;
  for (int i = 0; i < 4; ++i) {
    const FlashOutput out = FlashTick(in);
    images.push_back(out.messageButtonImage);
    EXPECT_EQ(out.tray, (TrayChoice{TrayList::Messages, out.messageButtonImage}));
    // The returned image is fed back each tick, so the button alternates 1, 0, 1, 0. The tray
    // shows the Messages list at that same index.
    in.messageButtonImage = out.messageButtonImage;
  }
  EXPECT_EQ(images, (std::vector<int>{1, 0, 1, 0}));
  in.systemPending = false;
  in.messageButtonImage = 1;
  // Once no system message waits, a lit button goes back to 0.
  EXPECT_EQ(FlashTick(in).messageButtonImage, 0);
}

TEST(FlashTick, TrayShowsWhatWaitsElseThePresence) {
  struct Case {
    const char* what;
    bool system, queued, cycling;
    int phase;
    std::uint8_t presence;
    bool loggedIn;
    TrayChoice tray;
  };
  using L = TrayList;
  const Case cases[] = {
      {"system messages first", true, true, false, 1, PresenceOnline, true, {L::Messages, 1}},
      {"queued, odd phase: the sender",
       false,
       true,
       false,
       1,
       PresenceOnline,
       true,
       {L::Portraits, 7}},
      {"queued, odd phase 3", false, true, false, 3, PresenceOnline, true, {L::Portraits, 7}},
      {"queued, even phase: the envelope",
       false,
       true,
       false,
       0,
       PresenceOnline,
       true,
       {L::Messages, 1}},
      {"queued, phase 2", false, true, false, 2, PresenceAway, true, {L::Messages, 1}},
      {"online logged in", false, false, false, 0, PresenceOnline, true, {L::Presence, 0}},
      {"online logged out", false, false, false, 0, PresenceOnline, false, {L::Presence, 3}},
      {"invisible", false, false, false, 0, PresenceInvisible, true, {L::Presence, 1}},
      {"away", false, false, false, 0, PresenceAway, false, {L::Presence, 2}},
      {"offline keeps the icon", false, false, false, 0, PresenceOffline, false, {}},
      {"cycling skips the tray", true, true, true, 1, PresenceOnline, true, {}},
  };
  for (const Case& c : cases) {
    FlashInput in;
    in.systemPending = c.system;
    in.messagesQueued = c.queued;
    in.senderPortrait = 7;
    in.trayCycling = c.cycling;
    in.phase = c.phase;
    in.presence = c.presence;
    in.loggedIn = c.loggedIn;
    EXPECT_EQ(FlashTick(in).tray, c.tray) << c.what;
  }
}

TEST(FlashTick, CallButtonBlinksWhileThePeersMessagesWait) {
  FlashInput in;
  // With no call window there is no change. An open call shows 13, and while the peer's messages
  // wait the button toggles between 13 and -1. Cycling blocks any change.
  EXPECT_EQ(FlashTick(in).callButtonImage, std::nullopt);
  in.callUp = true;
  EXPECT_EQ(FlashTick(in).callButtonImage, 13);
  in.callPeerQueued = true;
  in.callButtonImage = 13;
  EXPECT_EQ(FlashTick(in).callButtonImage, -1);
  in.callButtonImage = -1;
  EXPECT_EQ(FlashTick(in).callButtonImage, 13);
  in.trayCycling = true;
  EXPECT_EQ(FlashTick(in).callButtonImage, std::nullopt);
}

TEST_F(ContactBarFixture, FlashingSkipsAContactWithoutButtonAndMovesTheOthers) {
  add(ContactGroup::Friends, 20002);
  add(ContactGroup::Strangers, 20003);
  model.AddFlashing(20002);
  model.AddFlashing(20003);
  // The flashing number has no contact or button, and the tick must skip it and still move the two
  // buttons that exist.
  model.AddFlashing(29999);  // its button is gone
  model.ChangeUnreadCount(ContactGroup::Friends, 2);
  // The black list gets unread messages, but its header image stays -1.
  model.ChangeUnreadCount(ContactGroup::BlackList, 2);
  QToolButton messageButton;
  UnreadFlasher flasher(model);
  flasher.Attach({view.get(), &messageButton, nullptr, &online, nullptr, {}});
  flasher.RxTimerEvent7Timer();
  EXPECT_EQ(button(ContactGroup::Friends, 20002)->GetOffsetPoint(), QPoint(-2, 2));
  EXPECT_EQ(button(ContactGroup::Strangers, 20003)->GetOffsetPoint(), QPoint(-2, 2));
  // The first tick gives both existing buttons the phase-0 offset, and only Friends has unread
  // messages, so only its header takes the image.
  EXPECT_EQ(model.HeaderImage(ContactGroup::Friends), UnreadFlasher::kHeaderImage);
  EXPECT_EQ(model.HeaderImage(ContactGroup::Strangers), -1);
  EXPECT_EQ(model.HeaderImage(ContactGroup::BlackList), -1);  // never flashes
  flasher.RxTimerEvent7Timer();
  EXPECT_EQ(button(ContactGroup::Friends, 20002)->GetOffsetPoint(), QPoint(0, 0));
  // When the count goes back to 0, the next tick clears the Friends header image.
  model.ChangeUnreadCount(ContactGroup::Friends, -2);
  flasher.RxTimerEvent7Timer();
  EXPECT_EQ(model.HeaderImage(ContactGroup::Friends), -1);
}

TEST_F(ContactBarFixture, TrayTakesThePortraitOfTheLowestQueuedSender) {
  add(ContactGroup::Friends, 20005);
  model.Change(ContactGroup::Friends, 20005, [](Contact& c) { c.imageIndex = 4; });
  // Both senders are in the shared queue. The lower one, 20005, is the contact whose portrait
  // index was set to 4.
  UnreadMessages().Add(20009, {QByteArray("x"), 0});
  UnreadMessages().Add(20005, {QByteArray("x"), 0});
  UnreadFlasher flasher(model);
  flasher.RxTimerEvent7Timer();  // phase 0
  EXPECT_EQ(flasher.Last().tray, (TrayChoice{TrayList::Messages, 1}));
  flasher.RxTimerEvent7Timer();  // phase 1
  EXPECT_EQ(flasher.Last().tray, (TrayChoice{TrayList::Portraits, 4}));
  // The queue is shared between tests, so it is emptied here.
  UnreadMessages().Clear();
}

TEST_F(ContactBarFixture, TheMessageButtonGoesIdleAtOnceAndBlinksOnFromThere) {
  PendingSystemMessages().push_back(std::make_unique<SYS_MSG_RECORD>());
  QToolButton messageButton;
  UnreadFlasher flasher(model);
  flasher.Attach({view.get(), &messageButton, nullptr, &online, nullptr, {}});
  // The dark icon is captured before any tick, to compare with the icon after MessageButtonIdle.
  const QImage dark = messageButton.icon().pixmap(16, 16).toImage();
  flasher.RxTimerEvent7Timer();
  ASSERT_EQ(flasher.Snapshot().messageButtonImage, 1);
  const QImage lit = messageButton.icon().pixmap(16, 16).toImage();
  // MessageButtonIdle drops the image to 0 and restores the dark icon at once, without waiting for
  // a tick.
  flasher.MessageButtonIdle();
  EXPECT_EQ(flasher.Snapshot().messageButtonImage, 0);
  ASSERT_NE(dark, lit);
  EXPECT_EQ(messageButton.icon().pixmap(16, 16).toImage(), dark);
  // Still pending: the next step lights it again.
  flasher.RxTimerEvent7Timer();
  EXPECT_EQ(flasher.Snapshot().messageButtonImage, 1);
  EXPECT_EQ(messageButton.icon().pixmap(16, 16).toImage(), lit);
  // Shared system-message state is cleared for the tests that follow.
  PendingSystemMessages().clear();
}

}  // namespace unreadflash_test
