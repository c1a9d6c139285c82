// The call frames against a recording call side: which incoming calls ring and which are
// answered at once, what ringing sets up, and which answers to the own request count.
#include "client/frames/callframes.h"

#include <gtest/gtest.h>

#include "client/calls/peeraddress.h"
#include "client/calls/udpidentity.h"
#include "client/calls/udpregistration.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/frames/framesounds.h"
#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"
#include "client/seam/features.h"
#include "client/seam/role.h"
#include "client/session/accountoptions.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/ui/notices.h"
#include "client/ui/questionbox.h"
#include "fakecalls.h"
#include "platform/media/fakeeventsound.h"
#include "platform/util/bytes.h"
#include "platform/win/osinfo.h"
#include "sessionfixture.h"

namespace callframes_test {

// Two friends, one black-listed number and one that is in no list, so the last calls as a
// stranger.
constexpr std::int32_t kFriend = 20001, kOther = 20009, kBlack = 20003, kNobody = 20004;

// A fixed address block for `number`: only the peer number differs between callers, so a test can
// compare the stored block with Block(expected) to tell which caller's block was kept.
PeerAddressBlock Block(std::int32_t number) {
  PeerAddressBlock b;
  b.peerNumber = number;
  b.publicIP = 0x0401A8C0;
  b.privateIP = 0x0700000A;
  b.publicPort = 20001;
  b.privatePort = 20002;
  // The token is parsed from four bytes and dereferenced at once, so a test fixture relies on
  // parse giving a value for this input.
  b.token = *PunchToken::parse("\x01\x02\x03\x04", 4);
  return b;
}

// A call request's body: the caller's address block, then the nickname as UTF-16 ending in a zero
// unit. With an empty nickname the body is 28 bytes, the 26-byte block plus the 2-byte terminator.
QByteArray RequestBody(std::int32_t caller, const QString& nickname) {
  util::ByteWriter w;
  w.bytes(Block(caller).toBytes()).utf16z(nickname);
  return w.take();
}

// A call signal's body: one sub-code byte, then the full address block for an acceptance ('y') or
// only the sender's number for any other sub-code. For 'y' that makes 1 + 26 = 27 bytes.
QByteArray SignalBody(char sub, std::int32_t number) {
  util::ByteWriter w;
  w.u8(static_cast<std::uint8_t>(sub));
  if (sub == 'y')
    w.bytes(Block(number).toBytes());
  else
    w.i32(number);
  return w.take();
}

class CallFramesTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    // Creates the main form the frames ring through; it is deleted again in TearDown.
    new TTntForm1;
    TntForm1->LMDTimerPool1->setMyEnabled(false);
    // The frames reach the call side through this role, so every reply, connect and clear lands in
    // the fake's recorded calls.
    Role<CallControl>::Set(&fake);
    Contacts().Add(ContactGroup::Friends, ContactModel::NumberContact(kFriend));
    Contacts().Add(ContactGroup::Friends, ContactModel::NumberContact(kOther));
    Contacts().Add(ContactGroup::BlackList, ContactModel::NumberContact(kBlack));
    // An empty block, so a test can tell whether a frame stored one.
    Registration.peerBlock = PeerAddressBlock{};
  }
  void TearDown() override {
    for (TTntForm22* n : OpenNotices()) delete n;
    delete TntForm1.data();
    Role<CallControl>::Reset();
    CurrentOptions = AccountOptions{};
    win::OsInfo::resetCurrent();
    Quitting.store(false);
    DirectlyReachable = false;
    ResetClientState();
    SessionFixture::TearDown();
  }
  void Receive(std::uint8_t code, const QByteArray& body) {
    // The frame gets its own buffer of exactly the body's bytes, kept alive until the dispatch
    // returns.
    const QByteArray copy(body.constData(), body.size());
    const FrameView f{code, copy.constData(), static_cast<int>(copy.size())};
    // Fails the test if no handler takes the frame's code.
    ASSERT_TRUE(Features().frames.Dispatch(f));
  }
  // Ringing is read as the setup timer running; a ringing call starts it with CallFrames::kRingMs.
  bool Ringing() const { return TntForm1->Timer1->isActive(); }
  // Each open notice as "title | text".
  QStringList NoticeTexts() const {
    QStringList out;
    for (TTntForm22* n : OpenNotices()) out << n->TntLabel1->text() + " | " + n->TntLabel2->text();
    return out;
  }

 public:
  FakeCalls fake;
  media::ScopedFakeEventSound sound;
};

TEST_F(CallFramesTest, CallsThatAreRefusedOrAnsweredBusyWithoutRinging) {
  const struct {
    const char* name;
    std::int32_t caller;
    std::function<void(CallFramesTest&)> arrange;
    QStringList calls;
    QStringList notices;
  } cases[] = {
      {"black-listed", kBlack, [](CallFramesTest&) {}, {}, {}},
      {"stranger while strangers are refused",
       kNobody,
       [](CallFramesTest&) { CurrentOptions.noStrangerMsg = true; },
       {"reply 20004 n"},
       {}},
      {"an old DirectX",
       kFriend,
       [](CallFramesTest&) {
         win::OsInfo os;
         os.directXVersion = QStringLiteral("4.07.00.0700");
         win::OsInfo::setCurrent(os);
       },
       {"reply 20001 n"},
       {"line 0 | line 54"}},
      {"a set-up under way",
       kFriend,
       [](CallFramesTest& t) { t.fake.Ask(kOther); },
       {"reply 20001 b"},
       {}},
      {"a call running",
       kFriend,
       [](CallFramesTest& t) { t.fake.players = 2; },
       {"reply 20001 b"},
       {}},
      {"the set-up timer running",
       kFriend,
       [](CallFramesTest&) { TntForm1->Timer1->start(18000); },
       {"reply 20001 b"},
       {}},
      {"the program quitting",
       kFriend,
       [](CallFramesTest&) { Quitting.store(true); },
       {"reply 20001 n"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes one condition and is expected to leave the call state as it found it and
    // play no ring.
    c.arrange(*this);
    const std::int32_t peerBefore = fake.peer;
    const bool setupBefore = fake.setup;
    Receive(FrameCallRequest, RequestBody(c.caller, QStringLiteral("caller")));
    EXPECT_EQ(fake.calls, c.calls);
    EXPECT_EQ(NoticeTexts(), c.notices);
    EXPECT_EQ(fake.peer, peerBefore);  // the call state is left as it was
    EXPECT_EQ(fake.setup, setupBefore);
    EXPECT_FALSE(sound.played.contains(FrameSoundFile("ring.wav")));
    // Back to the start for the next case.
    fake = FakeCalls();
    TntForm1->Timer1->stop();
    CurrentOptions = AccountOptions{};
    win::OsInfo::resetCurrent();
    Quitting.store(false);
    for (TTntForm22* n : OpenNotices()) delete n;
  }
}

TEST_F(CallFramesTest, ABodyTooShortForTheAddressBlockAndANicknameIsDropped) {
  const QByteArray body = RequestBody(kFriend, QString());
  // 27 bytes is one short of block plus terminator, and 4 bytes is too short even for the block;
  // neither may start or answer a call.
  ASSERT_EQ(body.size(), 28);
  Receive(FrameCallRequest, body.left(27));
  Receive(FrameCallRequest, body.left(4));
  EXPECT_TRUE(fake.calls.isEmpty());
  EXPECT_FALSE(fake.setup);
  EXPECT_FALSE(Ringing());
}

TEST_F(CallFramesTest, ACallRingsUnderTheSetupTimerAndASecondOneIsAnsweredBusy) {
  Receive(FrameCallRequest, RequestBody(kFriend, QStringLiteral("abcdefghijkl")));
  EXPECT_TRUE(fake.setup);
  EXPECT_EQ(fake.peer, kFriend);
  // A twelve-character nickname is kept as its first nine characters, "abcdefghi".
  EXPECT_EQ(fake.nickname, QStringLiteral("abcdefghi"));
  EXPECT_EQ(Registration.peerBlock, Block(kFriend));
  EXPECT_TRUE(Ringing());
  EXPECT_EQ(TntForm1->Timer1->interval(), CallFrames::kRingMs);
  EXPECT_TRUE(sound.played.contains(FrameSoundFile("ring.wav")));
  EXPECT_TRUE(fake.calls.isEmpty());  // the question comes after the dispatch

  // A second caller while the first rings is answered busy, and the first caller's peer, nickname
  // and stored block stay in place.
  Receive(FrameCallRequest, RequestBody(kOther, QStringLiteral("other")));
  EXPECT_EQ(fake.calls, QStringList{"reply 20009 b"});
  EXPECT_EQ(fake.peer, kFriend);
  EXPECT_EQ(fake.nickname, QStringLiteral("abcdefghi"));
  EXPECT_EQ(Registration.peerBlock, Block(kFriend));
}

TEST_F(CallFramesTest, WithAutoAnswerACallIsAcceptedAtOnceWithANotice) {
  Session.state = SessionLoggedIn;
  // With the peer directly reachable the accept goes out at once: "strategy", then the 'y' reply,
  // then the connect.
  DirectlyReachable = true;  // no registration datagram needed
  CurrentOptions.autoAnswer = true;
  Receive(FrameCallRequest, RequestBody(kFriend, QStringLiteral("Ann")));
  EXPECT_EQ(fake.calls, (QStringList{"strategy", "reply 20001 y", "connect host"}));
  EXPECT_EQ(NoticeTexts(), QStringList{"line 0 20001 Ann | line 46"});
  EXPECT_TRUE(OpenQuestionBoxes().isEmpty());
  // Puts the session state back before the fixture's teardown.
  Session.state = SessionConnected;
}

// Only a reply from the peer asked and still waited for is acted on. A reply from another number,
// one after the time-out, one to a call that rings here (setup set without Ask), or one with an
// unknown sub-code changes nothing.
TEST_F(CallFramesTest, AnswersToTheOwnRequestCountOnlyFromTheCurrentPeerWhileItWaits) {
  const struct {
    const char* name;
    std::function<void(FakeCalls&)> arrange;
    char sub;
    std::int32_t from;
    QStringList calls;
    bool setupAfter;
    QStringList notices;
  } cases[] = {
      {"accepted",
       [](FakeCalls& f) { f.Ask(kFriend); },
       'y',
       kFriend,
       {"connect caller"},
       true,
       {}},
      {"accepted by another", [](FakeCalls& f) { f.Ask(kFriend); }, 'y', kOther, {}, true, {}},
      {"accepted after the time-out",
       [](FakeCalls& f) {
         f.Ask(kFriend);
         f.TimeOut();
       },
       'y',
       kFriend,
       {},
       false,
       {}},
      {"accepted by the caller of a ringing call",
       [](FakeCalls& f) {
         f.setup = true;
         f.peer = kFriend;
       },
       'y',
       kFriend,
       {},
       true,
       {}},
      {"refused",
       [](FakeCalls& f) { f.Ask(kFriend); },
       'n',
       kFriend,
       {"clear"},
       false,
       {"line 0 ID:20001 | line 45"}},
      {"refused by another", [](FakeCalls& f) { f.Ask(kFriend); }, 'n', kOther, {}, true, {}},
      {"busy",
       [](FakeCalls& f) { f.Ask(kFriend); },
       'b',
       kFriend,
       {"clear"},
       false,
       {"line 0 ID:20001 | line 11"}},
      {"busy from an earlier attempt",
       [](FakeCalls& f) { f.Ask(kFriend); },
       'b',
       kOther,
       {},
       true,
       {}},
      {"not reachable",
       [](FakeCalls& f) { f.Ask(kFriend); },
       'o',
       kFriend,
       {"clear"},
       false,
       {"line 0 ID:20001 | line 71"}},
      {"not reachable while ringing",
       [](FakeCalls& f) {
         f.setup = true;
         f.peer = kFriend;
       },
       'o',
       kFriend,
       {},
       true,
       {}},
      {"another sub-code", [](FakeCalls& f) { f.Ask(kFriend); }, 'x', kFriend, {}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake = FakeCalls();
    c.arrange(fake);
    // The timer is started before each signal so that the cases that clear can be checked to stop
    // it.
    TntForm1->Timer1->start(CallFrames::kRingMs);
    Receive(FrameCallSignal, SignalBody(c.sub, c.from));
    EXPECT_EQ(fake.calls, c.calls);
    EXPECT_EQ(fake.setup, c.setupAfter);
    EXPECT_EQ(NoticeTexts(), c.notices);
    // A refusal, busy or unreachable reply from the current peer clears the set-up, which stops
    // the ringing timer too.
    if (!c.calls.isEmpty() && c.calls.first() == "clear") {
      EXPECT_FALSE(Ringing());
    }
    // An accepted reply stores the block that came with it; in this table that is Block(kFriend).
    if (c.sub == 'y' && !c.calls.isEmpty()) {
      EXPECT_EQ(Registration.peerBlock, Block(c.from));
    }
    for (TTntForm22* n : OpenNotices()) delete n;
  }
}

TEST_F(CallFramesTest, AnAcceptanceTooShortForTheAddressBlockStartsNothing) {
  fake.Ask(kFriend);
  const QByteArray body = SignalBody('y', kFriend);
  // 27 bytes is the sub-code plus a whole block; 26 lacks the block's last byte and 4 holds only
  // part of it.
  ASSERT_EQ(body.size(), 27);
  Receive(FrameCallSignal, body.left(26));
  Receive(FrameCallSignal, body.left(4));
  EXPECT_TRUE(fake.calls.isEmpty());
  // The block from SetUp stays empty, so nothing of the short acceptance was stored.
  EXPECT_EQ(Registration.peerBlock, PeerAddressBlock{});
}

}  // namespace callframes_test
