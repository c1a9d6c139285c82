// The moves between groups as the user asks for them, by menu or by drag: one table of every
// pair of groups, every answer to the question and both session states; the add requests'
// own conditions; the contact menu's commands.
#include <gtest/gtest.h>

#include <QTimer>

#include "client/l10n/language.h"
#include "client/seam/serverframe.h"
#include "client/ui/questionbox.h"
#include "contactuifixture.h"

namespace contactcommands_test {

using namespace contactuifixture;
using G = ContactGroup;

constexpr std::int32_t kContact = 20002;

// `Timeout` lets the real question box count down to its end instead of returning a canned answer.
enum class Answer { Yes, No, Timeout };

// `question` is the message line asked, 0 for none. `frame` is sent when there is no question or
// the answer is yes.
struct MoveCase {
  G from, to;
  int question;        // 0: none
  std::uint8_t frame;  // 0: none, when the question is answered yes
};

// Every pair of groups: which question the move asks, which request it makes.
const MoveCase kMoves[] = {
    {G::Friends, G::Friends, 0, 0},
    {G::Friends, G::Strangers, 63, FrameToStrangers},
    {G::Friends, G::BlackList, 64, FrameToBlackList},
    {G::Strangers, G::Friends, 0, FrameAddFriend},
    {G::Strangers, G::Strangers, 0, 0},
    {G::Strangers, G::BlackList, 64, FrameToBlackList},
    {G::BlackList, G::Friends, 0, FrameAddFriend},
    {G::BlackList, G::Strangers, 0, FrameToStrangers},
    {G::BlackList, G::BlackList, 0, 0},
};

class MoveContactTest : public ContactBarFixture {
 protected:
  // The real question box, left to run out: it must still be open after 53 ticks and
  // answer no at the 54th.
  int RunOutQuestion(const QString& text, const QString& title, int countdown) {
    // The zero-delay timer runs inside `AskYesNo`'s wait, once the box is open. It ticks 53 times,
    // records how many boxes are still open, then ticks once more to end the countdown.
    QTimer::singleShot(0, [this] {
      for (int i = 0; i < 53; ++i) TickQuestionBoxes();
      openAfter53 = OpenQuestionBoxes().size();
      TickQuestionBoxes();
    });
    // Blocks until the box is answered or runs out; running out counts as no, so a move that asks
    // sends nothing.
    return AskYesNo(nullptr, text, title, countdown);
  }
  // Stays -1 unless the run-out timer fires.
  qsizetype openAfter53 = -1;
};

// 9 pairs × 3 answers × 2 session states gives 54 runs, each from a fresh model and fresh outlets.
TEST_F(MoveContactTest, EveryPairAnswerAndSessionState) {
  for (const MoveCase& m : kMoves)
    for (Answer answer : {Answer::Yes, Answer::No, Answer::Timeout})
      for (bool loggedIn : {true, false}) {
        SCOPED_TRACE(testing::Message() << "from " << int(m.from) << " to " << int(m.to)
                                        << " answer " << int(answer) << " logged in " << loggedIn);
        model.Reset();
        out = Outlets();
        openAfter53 = -1;
        add(m.from, kContact);
        logIn(loggedIn);
        // 6 stands for yes and 7 for no; a timeout run sets 7 but answers through the real box.
        out.answer = answer == Answer::Yes ? 6 : 7;
        if (answer == Answer::Timeout)
          out.ask = [this](const QString& t, const QString& ti, int c) {
            return RunOutQuestion(t, ti, c);
          };

        commands->MoveContact(kContact, m.from, m.to);

        // Logged out, every move, even within one group, gives only notice 95: no question and no
        // frame.
        if (!loggedIn) {
          EXPECT_EQ(out.notices, QList<int>{95});
          EXPECT_TRUE(out.asked.isEmpty());
          EXPECT_TRUE(out.frames.empty());
          continue;
        }
        EXPECT_TRUE(out.notices.isEmpty());
        if (m.question == 0) {
          EXPECT_TRUE(out.asked.isEmpty());
        } else {
          const QString title = MessageLine(0) + QStringLiteral(":") + QString::number(kContact);
          EXPECT_EQ(out.asked,
                    QStringList{QStringLiteral("%1|%2|54").arg(MessageLine(m.question), title)});
          if (answer == Answer::Timeout) {
            EXPECT_EQ(openAfter53, 1);
          }
        }
        const bool sends = m.frame != 0 && (m.question == 0 || answer == Answer::Yes);
        if (sends)
          EXPECT_EQ(out.frames, std::vector<SentFrame>{NumberFrame(m.frame, kContact)});
        else
          EXPECT_TRUE(out.frames.empty());
      }
}

// What each request refuses to send on its own, whoever asks.
TEST_F(ContactBarFixture, AddRequestsSendNothingForZeroOwnNumberOrTheSameGroup) {
  add(G::Friends, 30003);
  add(G::Strangers, 30004);
  add(G::BlackList, 30005);
  // Each request refuses number 0, the own number and a contact already in its target group.
  for (std::int32_t n : {0, int(kOwn), 30003}) requests->RequestAddFriend(n);
  for (std::int32_t n : {0, int(kOwn), 30004}) requests->RequestAddStranger(n);
  for (std::int32_t n : {0, int(kOwn), 30005}) requests->RequestAddBlacklist(n);
  EXPECT_TRUE(out.frames.empty());

  // Requests across groups are sent, in the order they were called.
  requests->RequestAddFriend(30004);
  requests->RequestAddStranger(30005);
  requests->RequestAddBlacklist(30003);
  EXPECT_EQ(out.frames, (std::vector<SentFrame>{NumberFrame(FrameAddFriend, 30004),
                                                NumberFrame(FrameToStrangers, 30005),
                                                NumberFrame(FrameToBlackList, 30003)}));
}

TEST_F(ContactBarFixture, FriendRequestStopsAtFiveHundredFriendsAndAllowsTheBroadcastAccount) {
  // Filling exactly `kMaxFriends` blocks the next friend request.
  for (int i = 0; i < AddRequestSender::kMaxFriends; ++i)
    model.Add(G::Friends, ContactModel::NumberContact(40000 + i));
  requests->RequestAddFriend(30003);
  EXPECT_TRUE(out.frames.empty());
  model.Remove(G::Friends, 40000, QueuedMessages::Keep);
  // With one slot free, a request for 10000 is sent even though the login profile now carries that
  // number.
  LoginAccount.record.profile().setUserID(10000);
  requests->RequestAddFriend(10000);
  EXPECT_EQ(out.frames, std::vector<SentFrame>{NumberFrame(FrameAddFriend, 10000)});
}

// The contact menu's moves on the current contact, from each group it may be in.
TEST_F(ContactBarFixture, ContactMenuMovesAskWhereTheyLeaveTheFriendsOrJoinTheBlackList) {
  struct Case {
    G in;
    // A pointer to the menu item's handler, called on the current contact.
    void (ContactCommandSet::*item)();
    int question;
    std::uint8_t frame;
  };
  const Case cases[] = {
      {G::Strangers, &ContactCommandSet::N42Click, 0, FrameAddFriend},
      {G::Friends, &ContactCommandSet::N42Click, 0, 0},
      {G::Friends, &ContactCommandSet::N43Click, 63, FrameToStrangers},
      {G::BlackList, &ContactCommandSet::N43Click, 0, FrameToStrangers},
      {G::Strangers, &ContactCommandSet::N43Click, 0, 0},
      {G::Friends, &ContactCommandSet::N44Click, 64, FrameToBlackList},
      {G::Strangers, &ContactCommandSet::N44Click, 64, FrameToBlackList},
      {G::BlackList, &ContactCommandSet::N44Click, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.in) << " question " << c.question);
    model.Reset();
    out = Outlets();
    add(c.in, kContact);
    commands->SetCurrentContact(kContact);
    ((*commands).*c.item)();
    EXPECT_EQ(out.asked.size(), c.question ? 1 : 0);
    if (c.question) {
      // Only the question's text is checked: the asked string starts with it and a "|".
      EXPECT_TRUE(out.asked.first().startsWith(MessageLine(c.question) + "|"));
    }
    if (c.frame)
      EXPECT_EQ(out.frames, std::vector<SentFrame>{NumberFrame(c.frame, kContact)});
    else
      EXPECT_TRUE(out.frames.empty());
  }
  // Logged out, each of the three items gives notice 95 and sends nothing.
  logIn(false);
  out = Outlets();
  for (auto item :
       {&ContactCommandSet::N42Click, &ContactCommandSet::N43Click, &ContactCommandSet::N44Click})
    ((*commands).*item)();
  EXPECT_EQ(out.notices, (QList<int>{95, 95, 95}));
  EXPECT_TRUE(out.frames.empty());
}

TEST_F(ContactBarFixture, ConversationShowsTheQueuedMessageOrOpensTheSendWindow) {
  add(G::Friends, kContact);
  commands->SetCurrentContact(kContact);
  EXPECT_EQ(commands->Current().caption, QStringLiteral("c%1").arg(kContact));
  // With nothing queued, the conversation opens the send window with number, caption and 3.
  commands->N31Click();
  pending.queued[kContact] = 1;
  // Once a message is queued, the same item shows the queued message instead.
  commands->N31Click();
  EXPECT_EQ(messages.calls, (QStringList{QStringLiteral("chat %1 c%1 3").arg(kContact),
                                         QStringLiteral("queued %1").arg(kContact)}));
}

TEST_F(ContactBarFixture, ProfileRequestIsSevenBytesOnTheWireAndNeedsTheSession) {
  commands->RequestProfile(kContact);
  ASSERT_EQ(out.frames.size(), 1u);
  EXPECT_EQ(out.frames[0], NumberFrame(FrameProfile, kContact));
  // A 3-byte frame header plus the 4-byte number makes 7 bytes on the wire.
  EXPECT_EQ(3 + out.frames[0].body.size(), 7);
  logIn(false);
  // Logged out, no second frame is sent; the request gives notice 95 instead.
  commands->RequestProfile(kContact);
  EXPECT_EQ(out.frames.size(), 1u);
  EXPECT_EQ(out.notices, QList<int>{95});
}

}  // namespace contactcommands_test
