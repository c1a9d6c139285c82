// The mouse on contact buttons: a click's delayed menu against a double-click's
// conversation, counted in hand-made ticks of timer item 9; the drag's threshold and its drop
// targets; the record asked for on the first paint only; and a button that a frame removes
// while the move's question waits.
#include <gtest/gtest.h>

#include <QTest>

#include "client/contacts/contactmoves.h"
#include "client/contacts/contactstore.h"
#include "client/seam/serverframe.h"
#include "contactuifixture.h"
#include "platform/outlookbar/barcursor.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/outlookbar/outlookbutton.h"

namespace contactbuttons_test {

using namespace contactuifixture;
using G = ContactGroup;

constexpr std::int32_t kContact = 20002;

class ContactButtonsTest : public ContactBarFixture {
 protected:
  void SetUp() override {
    ContactBarFixture::SetUp();
    SetBarCursorSource([this] { return cursor; });
  }
  void TearDown() override {
    SetBarCursorSource(nullptr);
    ContactBarFixture::TearDown();
  }
  // Holds the left button on the button and moves to (x, y) inside it.
  void pressAndMove(TOutlookButton* b, QPoint to) {
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(to), b->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &move);
  }
  QPoint cursor{-10000, -10000};
};

TEST_F(ContactButtonsTest, ClickOpensTheMenuAtTheFourthTickOnly) {
  add(G::Friends, kContact);
  TOutlookButton* b = button(G::Friends, kContact);
  ASSERT_TRUE(b);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(commands->ClickedContact(), kContact);
  EXPECT_EQ(commands->Current().number, kContact);
  tick(3);
  EXPECT_EQ(popups, 0);
  tick(1);
  EXPECT_EQ(popups, 1);
  tick(20);
  EXPECT_EQ(popups, 1);  // one-shot
  EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(ContactButtonsTest, DoubleClickOpensTheConversationAndNoMenu) {
  for (int queued : {0, 2}) {
    SCOPED_TRACE(queued);
    model.Reset();
    messages.calls.clear();
    popups = 0;
    pending.queued[kContact] = queued;
    add(G::Friends, kContact);
    TOutlookButton* b = button(G::Friends, kContact);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
    tick(2);
    QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(10, 10));
    tick(20);
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(messages.calls, QStringList{queued ? QStringLiteral("queued %1").arg(kContact)
                                                 : QStringLiteral("chat %1 c%1 3").arg(kContact)});
    // The next click is a click again (sent as plain events, so that no double-click
    // detection makes it part of the one before).
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(10, 10), b->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
      QCoreApplication::sendEvent(b, &e);
    }
    tick(4);
    EXPECT_EQ(popups, 1);
  }
}

TEST(ContactDragThreshold, OnlyTheBorderOfTwoPixelsStartsADrag) {
  const int w = 60, h = 48;
  struct Case {
    int x, y;
    bool drags;
  };
  const Case cases[] = {{1, 20, true},      {2, 20, false},    {w - 2, 20, false},
                        {w - 1, 20, true},  {30, 1, true},     {30, 2, false},
                        {30, h - 2, false}, {30, h - 1, true}, {-5, 20, true},
                        {30, h + 7, true},  {2, 2, false},     {w - 2, h - 2, false}};
  for (const Case& c : cases)
    EXPECT_EQ(ContactButtonEvents::OutsideInnerArea(c.x, c.y, w, h), c.drags) << c.x << "," << c.y;
}

TEST_F(ContactButtonsTest, MovingInsideTheInnerAreaStartsNoDrag) {
  add(G::Friends, kContact);
  TOutlookButton* b = button(G::Friends, kContact);
  pressAndMove(b, QPoint(2, 2));
  EXPECT_EQ(events->Dragging(), 0);
  pressAndMove(b, QPoint(b->width() - 1, 5));
  EXPECT_EQ(events->Dragging(), kContact);
  EXPECT_TRUE(QGuiApplication::overrideCursor());
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(b->width() - 1, 5));
  EXPECT_EQ(events->Dragging(), 0);
  EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_F(ContactButtonsTest, DropTargetIsTheHeaderUnderTheMouse) {
  add(G::Friends, kContact);
  bar->SetActiveHeader(headers.Header1);
  QWidget* insideFriends = button(G::Friends, kContact);
  QWidget outside;
  struct Case {
    QWidget* under;
    std::optional<G> target;
  };
  const Case cases[] = {{headers.Header1, G::Friends},   {insideFriends, G::Friends},
                        {headers.Header2, G::Strangers}, {headers.Header3, G::BlackList},
                        {bar.get(), std::nullopt},       {&outside, std::nullopt},
                        {nullptr, std::nullopt}};
  for (const Case& c : cases) {
    under = c.under;
    EXPECT_EQ(events->DropTarget(QPoint(5, 5)), c.target);
  }
}

// A drag released over each header: a move to another group runs after the release (with
// its question), one onto the own group or outside the headers does nothing.
TEST_F(ContactButtonsTest, DropsMoveToAnotherGroupOnly) {
  struct Drop {
    G from;
    int target;  // 0..2 a header, -1 outside
    std::uint8_t frame;
    int asked;
  };
  const Drop drops[] = {{G::Friends, 2, FrameToBlackList, 1},
                        {G::BlackList, 0, FrameAddFriend, 0},
                        {G::Friends, 0, 0, 0},
                        {G::Friends, -1, 0, 0},
                        {G::Strangers, 1, 0, 0}};
  TmxOutlookBarHeader* hs[] = {headers.Header1, headers.Header2, headers.Header3};
  for (const Drop& d : drops) {
    SCOPED_TRACE(testing::Message() << int(d.from) << " onto " << d.target);
    model.Reset();
    out = Outlets();
    add(d.from, kContact);
    bar->SetActiveHeader(hs[static_cast<int>(d.from)]);
    TOutlookButton* b = button(d.from, kContact);
    pressAndMove(b, QPoint(0, 5));
    under = d.target >= 0 ? static_cast<QWidget*>(hs[d.target]) : bar.get();
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_TRUE(out.asked.isEmpty());  // not under the release
    QCoreApplication::processEvents();
    EXPECT_EQ(out.asked.size(), d.asked);
    if (d.frame)
      EXPECT_EQ(out.frames, std::vector<SentFrame>{NumberFrame(d.frame, kContact)});
    else
      EXPECT_TRUE(out.frames.empty());
  }
}

// While the question of a drop waits, the server moves the friend away and its button is
// deleted: the move goes on from the number alone.
TEST_F(ContactButtonsTest, ButtonRemovedWhileTheQuestionWaits) {
  ContactStore store;  // no tables open: it keeps nothing
  ContactMoves moves(model, store);
  add(G::Friends, kContact);
  bar->SetActiveHeader(headers.Header1);
  QPointer<TOutlookButton> b = button(G::Friends, kContact);
  out.ask = [&](const QString&, const QString&, int) {
    moves.Run(ContactMove::FriendRemoved, kContact);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 6;
  };
  pressAndMove(b, QPoint(0, 5));
  under = headers.Header3;
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(0, 5));
  QCoreApplication::processEvents();
  EXPECT_EQ(out.asked.size(), 1);
  EXPECT_FALSE(b);
  EXPECT_FALSE(model.Contains(G::Friends, kContact));
  EXPECT_EQ(out.frames, std::vector<SentFrame>{NumberFrame(FrameToBlackList, kContact)});
}

TEST_F(ContactButtonsTest, FirstPaintAsksForTheRecordOnce) {
  add(G::Friends, kContact, true);
  add(G::Friends, 20003, false);
  bar->SetActiveHeader(headers.Header1);
  TOutlookButton* b = button(G::Friends, kContact);
  for (int i = 0; i < 3; ++i) {
    b->repaint();
    button(G::Friends, 20003)->repaint();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(records.asked, std::vector<std::int32_t>{kContact});
  EXPECT_EQ(b->HasProfile, 1);
  EXPECT_FALSE(b->OnPaint);
}

}  // namespace contactbuttons_test
