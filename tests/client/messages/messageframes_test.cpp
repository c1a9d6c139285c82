// Chat messages from other users as the frame table hands them over: who is heard and who is
// dropped, what an accepted message leaves behind (sound, history row, unread queue, counts,
// flashing, a stranger's button), short and damaged bodies, and offline times in the zone's
// local time across daylight-saving changes.
#include "client/messages/messageframes.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/contacts/messagequeue.h"
#include "client/frames/framebatch.h"
#include "client/frames/framedispatcher.h"
#include "client/frames/framesounds.h"
#include "client/frames/heldbytes.h"
#include "client/frames/sessionfixture.h"
#include "client/messages/messagebody.h"
#include "client/seam/features.h"
#include "client/session/accountoptions.h"
#include "client/store/appstate.h"
#include "client/ui/notices.h"
#include "client/ui/storefailure.h"
#include "platform/db/tdatetime.h"
#include "platform/media/fakeeventsound.h"
#include "platform/util/bytes.h"
#include "platform/util/zlib.h"
#include "support/scopedtimezone.h"
#include "support/tablefaults.h"
#include "support/turnuntil.h"

namespace messageframes_test {

// The own account's number: SetUp gives it to the login profile, and Rows keeps only history rows
// whose toID is this number.
constexpr std::int32_t kMe = 10001;
// SetUp puts the first three senders in the friends, strangers and black list groups; kNobody is
// in no group, so it is the sender the contact model has never seen.
constexpr std::int32_t kFriend = 20001, kStranger = 20002, kBlack = 20003, kNobody = 20004;

// Builds what a message frame carries after its header: a body in the Tahoma face with the given
// text, written out and zlib-compressed.
QByteArray Stream(const QString& text) {
  MessageBody b;
  b.face = "Tahoma";
  b.text = text;
  return util::zCompress(b.Write());
}

// Live frame layout: a 4-byte sender, a 1-byte portrait, then the stream. The stream therefore
// starts at byte 5, which is why the short-body test cuts bodies at lengths 0 to 5.
QByteArray MessageFrameBody(std::int32_t sender, std::uint8_t portrait, const QByteArray& stream) {
  util::ByteWriter w;
  w.i32(sender).u8(portrait).bytes(stream);
  return w.take();
}

// Offline frames add an 8-byte UTC time after the portrait, so their stream starts at byte 13 (4 +
// 1 + 8), the upper end of the offline cuts below.
QByteArray OfflineFrameBody(std::int32_t sender, std::uint8_t portrait, double sentUtc,
                            const QByteArray& stream) {
  util::ByteWriter w;
  w.i32(sender).u8(portrait).f64(sentUtc).bytes(stream);
  return w.take();
}

// The TDateTime days of a day and time of a clock (UTC for the frames, local for the rows).
double Days(int y, int mo, int d, int h, int mi) {
  // Days from the TDateTime epoch of 30 December 1899 plus the fraction of a day. For example,
  // 01:30 adds (60 + 30) / 1440 = 0.0625 to the whole days.
  return double(QDate(1899, 12, 30).daysTo(QDate(y, mo, d))) + (h * 60 + mi) / 1440.0;
}

class MessageFramesTest : public SessionFixture {
 protected:
  // Each test starts with kFriend shown with image index 6. This differs from every portrait a
  // frame sends, so a check can tell the contact's button from the frame's portrait.
  void SetUp() override {
    SessionFixture::SetUp();
    LoginAccount.record.profile().setUserID(kMe);
    ContactModel& m = Contacts();
    m.Add(ContactGroup::Friends, ContactModel::StoredContact(kFriend, std::nullopt));
    m.Add(ContactGroup::Strangers, ContactModel::StrangerContact(kStranger, 4));
    m.Add(ContactGroup::BlackList, ContactModel::NumberContact(kBlack));
    m.Change(ContactGroup::Friends, kFriend, [](Contact& c) { c.imageIndex = 6; });
  }
  // Options are reset here so that noSound or noStrangerMsg set by one test does not carry into
  // the next.
  void TearDown() override {
    CurrentOptions = AccountOptions{};
    ResetClientState();
    SessionFixture::TearDown();
  }
  // Dispatch has to report the frame as handled even for the cut and junk bodies fed below. Those
  // bodies are dropped inside the message handler, not refused at dispatch.
  void Receive(std::uint8_t code, const QByteArray& body) {
    const FrameView f{code, body.constData(), static_cast<int>(body.size())};
    ASSERT_TRUE(Features().frames.Dispatch(f));
  }
  // The history rows of the own account with `contact`: (sent flag, time).
  QList<QPair<bool, double>> Rows(std::int32_t contact) {
    // Refresh is needed so that rows written by the handler, or by a batch commit on a worker
    // thread, show in this table. Every row is scanned, and only those between kMe and the contact
    // are kept.
    db::Table& t = db->DBISAMTable4;
    t.Refresh();
    QList<QPair<bool, double>> out;
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("toID").AsInteger() == kMe && t.FieldByName("ID").AsInteger() == contact)
        out.append({t.FieldByName("type").AsBoolean(), t.FieldByName("msgDateTime").AsDateTime()});
    return out;
  }
  // Records the sound files played, so a test can see whether a message was heard.
  media::ScopedFakeEventSound sound;
};

// The rule the table encodes: a black-listed sender is never heard, a friend always is, and a
// stranger or unknown sender is heard only while noStrangerMsg is off.
TEST_F(MessageFramesTest, WhoIsHeardAndWhoIsDropped) {
  const struct {
    std::int32_t sender;
    bool noStrangerMsg;
    bool heard;
  } cases[] = {
      {kFriend, false, true},   {kFriend, true, true},  {kStranger, false, true},
      {kStranger, true, false}, {kNobody, false, true}, {kNobody, true, false},
      {kBlack, false, false},   {kBlack, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sender << " noStrangerMsg " << c.noStrangerMsg);
    // Queue, flashing, the added stranger and played sounds all carry over between cases. Each is
    // cleared so kNobody again starts in no group. Rows are not cleared, which is why a
    // before-count is taken.
    UnreadMessages().Clear();
    Contacts().RemoveFlashingButton(c.sender);
    Contacts().Remove(ContactGroup::Strangers, kNobody, QueuedMessages::Drop);
    sound.played.clear();
    CurrentOptions.noStrangerMsg = c.noStrangerMsg;
    const int rowsBefore = static_cast<int>(Rows(c.sender).size());
    Receive(FrameMessage, MessageFrameBody(c.sender, 9, Stream(QStringLiteral("hi"))));
    EXPECT_EQ(UnreadMessages().Count(c.sender), c.heard ? 1 : 0);
    EXPECT_EQ(sound.played.contains(FrameSoundFile("msg.wav")), c.heard);
    EXPECT_EQ(Rows(c.sender).size(), rowsBefore + (c.heard ? 1 : 0));
    EXPECT_EQ(Contacts().IsFlashing(c.sender), c.heard);
    // A dropped message from an unknown sender must not leave a stranger entry behind; a heard one
    // adds it.
    if (c.sender == kNobody) {
      EXPECT_EQ(Contacts().Contains(ContactGroup::Strangers, kNobody), c.heard);
    }
  }
}

TEST_F(MessageFramesTest, AFriendsMessageQueuesCountsAndFlashesItsButton) {
  CurrentOptions.noSound = true;
  Receive(FrameMessage, MessageFrameBody(kFriend, 9, Stream(QStringLiteral("one"))));
  Receive(FrameMessage, MessageFrameBody(kFriend, 9, Stream(QStringLiteral("two"))));
  const ContactModel& m = Contacts();
  EXPECT_EQ(UnreadMessages().Count(kFriend), 2);
  // The group's unread count counts messages, not senders: two messages from the one friend give
  // 2.
  EXPECT_EQ(m.UnreadCount(ContactGroup::Friends), 2);
  EXPECT_EQ(m.UnreadCount(ContactGroup::Strangers), 0);
  EXPECT_EQ(m.HeaderImage(ContactGroup::Friends), 6);  // the friend's button, not the frame's
  EXPECT_TRUE(m.IsFlashing(kFriend));
  EXPECT_TRUE(m.Find(ContactGroup::Friends, kFriend)->hasQueued);
  EXPECT_TRUE(sound.played.isEmpty());
  // The first message waits first, stored as a received one.
  const QueuedMessage* first = UnreadMessages().Peek(kFriend);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MessageBody::Read(first->body).text, QStringLiteral("one"));
  // The queue keeps the body as it inflated, not the stream it came in.
  EXPECT_EQ(first->body, util::zUncompressAny(Stream("one"), MessageBody::kMaxBytes));
  ASSERT_EQ(Rows(kFriend).size(), 2);
  // The sent flag is false because the row records a received message.
  EXPECT_FALSE(Rows(kFriend)[0].first);
}

// The unknown sender's button takes the frame's portrait 11 and its own number as caption. Its tag
// follows the number of messages received, so two messages give 2.
TEST_F(MessageFramesTest, ASenderInNoGroupGetsAStrangerButtonWithTheMessagesPortrait) {
  Receive(FrameMessage, MessageFrameBody(kNobody, 11, Stream(QStringLiteral("hello"))));
  Receive(FrameMessage, MessageFrameBody(kNobody, 11, Stream(QStringLiteral("again"))));
  const ContactEntry* e = Contacts().Find(ContactGroup::Strangers, kNobody);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->contact.caption, QString::number(kNobody));
  EXPECT_EQ(e->contact.imageIndex, 11);
  EXPECT_TRUE(e->contact.online);
  EXPECT_EQ(e->contact.list, PortraitList::Online);
  EXPECT_EQ(e->contact.tag, 2);
  EXPECT_EQ(Contacts().UnreadCount(ContactGroup::Strangers), 2);
  EXPECT_EQ(Contacts().HeaderImage(ContactGroup::Strangers), 11);
  // The stranger's row notes the sender.
  db::Table t(&db->DBISAMSession1, "stranger");
  ASSERT_TRUE(t.Open());
  EXPECT_TRUE(t.Locate({"ID", "strangerID"}, {kMe, kNobody}));
}

// Every cut from empty up to the header alone, and any stream that does not inflate, must leave no
// queue entry, row, sound or count.
TEST_F(MessageFramesTest, BodiesTooShortForAStreamOrWithAStreamThatDoesNotInflateAreDropped) {
  const QByteArray good = MessageFrameBody(kFriend, 1, Stream(QStringLiteral("x")));
  const QByteArray goodOffline = OfflineFrameBody(kFriend, 1, Days(2024, 5, 1, 8, 0), Stream("x"));
  for (int length = 0; length <= 5; ++length) Receive(FrameMessage, good.left(length));
  for (int length = 0; length <= 13; ++length)
    Receive(FrameOfflineMessage, goodOffline.left(length));
  Receive(FrameMessage, MessageFrameBody(kFriend, 1, "junk that is no stream"));
  Receive(FrameOfflineMessage, OfflineFrameBody(kFriend, 1, Days(2024, 5, 1, 8, 0), "junk"));
  EXPECT_EQ(UnreadMessages().Size(), 0);
  EXPECT_TRUE(Rows(kFriend).isEmpty());
  EXPECT_TRUE(sound.played.isEmpty());
  EXPECT_EQ(Contacts().UnreadCount(ContactGroup::Friends), 0);
}

// Each case's local time: Shanghai adds 8 hours. In Berlin, 00:30 and 01:30 UTC on 31 March become
// 01:30 CET and 03:30 CEST, two local hours apart; on 27 October both become 02:30, no hours
// apart. New York in July subtracts 4.
TEST_F(MessageFramesTest, OfflineMessagesTakeTheLocalTimeOfTheZoneOnTheirDate) {
  const struct {
    const char* zone;
    double utc, local;
  } cases[] = {
      {"Asia/Shanghai", Days(2024, 1, 15, 12, 0), Days(2024, 1, 15, 20, 0)},
      // Berlin springs forward at 01:00 UTC on 31 March 2024 and falls back at 01:00 UTC on
      // 27 October: the same UTC hour apart gives two or no local hours apart.
      {"Europe/Berlin", Days(2024, 3, 31, 0, 30), Days(2024, 3, 31, 1, 30)},
      {"Europe/Berlin", Days(2024, 3, 31, 1, 30), Days(2024, 3, 31, 3, 30)},
      {"Europe/Berlin", Days(2024, 10, 27, 0, 30), Days(2024, 10, 27, 2, 30)},
      {"Europe/Berlin", Days(2024, 10, 27, 1, 30), Days(2024, 10, 27, 2, 30)},
      {"America/New_York", Days(2024, 7, 4, 16, 0), Days(2024, 7, 4, 12, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zone << " " << c.utc);
    // The zone is held for this case only and restored when tz leaves scope.
    ScopedTimeZone tz(c.zone);
    UnreadMessages().Clear();
    // The conversion is checked on its own first, then through a frame, where both the queued
    // arrival and the history row must carry the same local time.
    EXPECT_NEAR(LocalTimeOfUtc(c.utc), c.local, 1e-6);
    Receive(FrameOfflineMessage, OfflineFrameBody(kFriend, 2, c.utc, Stream(QStringLiteral("zz"))));
    ASSERT_EQ(UnreadMessages().Count(kFriend), 1);
    EXPECT_NEAR(UnreadMessages().Peek(kFriend)->arrival, c.local, 1e-6);
    // History rows pile up across cases, so the newest row is the one this case wrote.
    EXPECT_NEAR(Rows(kFriend).last().second, c.local, 1e-6);
  }
}

// The same stream sent live and offline must give byte-identical queued bodies. They leave the
// queue in arrival order, live first.
TEST_F(MessageFramesTest, AnOfflineMessageWithTheSameStreamCountsAsTheLiveOne) {
  const QByteArray stream = Stream(QStringLiteral("same"));
  Receive(FrameMessage, MessageFrameBody(kFriend, 1, stream));
  Receive(FrameOfflineMessage, OfflineFrameBody(kFriend, 1, Days(2024, 5, 1, 8, 0), stream));
  const QueuedMessage live = *UnreadMessages().Take(kFriend);
  const QueuedMessage offline = *UnreadMessages().Take(kFriend);
  EXPECT_FALSE(live.body.isEmpty());
  EXPECT_EQ(live.body, offline.body);
}

// NaN and a huge value are no date, so the arrival must fall between the clock readings taken just
// before and after receiving.
TEST_F(MessageFramesTest, AnOfflineTimeThatIsNoDateIsTakenAsNow) {
  const double before = db::ToTDateTime(QDateTime::currentDateTime());
  Receive(FrameOfflineMessage, OfflineFrameBody(kFriend, 1, std::nan(""), Stream("x")));
  Receive(FrameOfflineMessage, OfflineFrameBody(kFriend, 1, 3.69e303, Stream("x")));
  const double after = db::ToTDateTime(QDateTime::currentDateTime());
  ASSERT_EQ(UnreadMessages().Count(kFriend), 2);
  for (int i = 0; i < 2; ++i) {
    const QueuedMessage m = *UnreadMessages().Take(kFriend);
    EXPECT_GE(m.arrival, before);
    EXPECT_LE(m.arrival, after);
  }
}

// The two bounds drop from opposite ends. The queue keeps the first kMaxPerSender messages and
// refuses the newest, as Peek reading "0" shows. The history keeps its newest rows and drops the
// oldest.
TEST_F(MessageFramesTest, BeyondItsBoundsAMessageIsStoredButNotQueued) {
  CurrentOptions.noSound = true;
  // One sender: 99 wait, the 100th is in the history only, and the count says 99.
  for (int i = 0; i < MessageQueue::kMaxPerSender + 1; ++i)
    Receive(FrameMessage, MessageFrameBody(kFriend, 1, Stream(QString::number(i))));
  EXPECT_EQ(UnreadMessages().Count(kFriend), MessageQueue::kMaxPerSender);
  EXPECT_EQ(Contacts().UnreadCount(ContactGroup::Friends), MessageQueue::kMaxPerSender);
  EXPECT_EQ(Rows(kFriend).size(), 99);  // the history's own bound: the oldest went
  EXPECT_EQ(MessageBody::Read(UnreadMessages().Peek(kFriend)->body).text, QStringLiteral("0"));

  // Strangers that messages add: as many as the bound, then the history only.
  const ContactModel& m = Contacts();
  // SetUp added only kStranger, so before is 1. The loop therefore adds bound − 1 new strangers,
  // numbered 30000 to 30000 + bound − 2. That makes beyond, 30000 + bound − 1, the first number
  // the loop never used.
  const int before = m.Count(ContactGroup::Strangers);
  const std::int32_t first = 30000;
  for (std::int32_t n = first;
       m.Count(ContactGroup::Strangers) < MessageFrames::kMaxMessageStrangers; ++n)
    Receive(FrameMessage, MessageFrameBody(n, 1, Stream(QStringLiteral("s"))));
  const std::int32_t beyond = first + MessageFrames::kMaxMessageStrangers - before;
  Receive(FrameMessage, MessageFrameBody(beyond, 1, Stream(QStringLiteral("late"))));
  EXPECT_EQ(m.Count(ContactGroup::Strangers), MessageFrames::kMaxMessageStrangers);
  EXPECT_FALSE(m.Contains(ContactGroup::Strangers, beyond));
  EXPECT_EQ(UnreadMessages().Count(beyond), 0);
  EXPECT_FALSE(m.IsFlashing(beyond));
  // A sender refused a button still gets its history row.
  EXPECT_EQ(Rows(beyond).size(), 1);
  // A stranger already there is still heard.
  Receive(FrameMessage, MessageFrameBody(first, 1, Stream(QStringLiteral("again"))));
  EXPECT_EQ(UnreadMessages().Count(first), 2);
}

// While the history is read-only, every message still queues but none is stored, and the failure
// notice appears once, not once per message.
TEST_F(MessageFramesTest, AHistoryThatCannotBeWrittenIsToldOnceAndTheMessagesStayQueued) {
  SetTableReadOnly(db->DBISAMTable4, true);
  for (const char* text : {"one", "two", "three"})
    Receive(FrameMessage, MessageFrameBody(kFriend, 1, Stream(QString::fromLatin1(text))));
  SetTableReadOnly(db->DBISAMTable4, false);
  EXPECT_EQ(UnreadMessages().Count(kFriend), 3);
  EXPECT_TRUE(Rows(kFriend).isEmpty());
  EXPECT_EQ(OpenNotices().size(), 1);
  EXPECT_TRUE(StoreFailureNoticeShown());
  // The next login tells of a new failure again.
  ResetStoreFailureNotice();
  SetTableReadOnly(db->DBISAMTable4, true);
  Receive(FrameMessage, MessageFrameBody(kFriend, 1, Stream(QStringLiteral("four"))));
  SetTableReadOnly(db->DBISAMTable4, false);
  EXPECT_EQ(OpenNotices().size(), 2);
}

TEST_F(MessageFramesTest, NoMessageFromANumberNoAccountCanHave) {
  // Zero, a negative number and one beyond the range of account numbers are dropped for both frame
  // kinds. None of them is added as a stranger (GroupOf stays empty) or stored.
  for (std::int32_t bad : {0, -1, 1000000000}) {
    Receive(FrameMessage, MessageFrameBody(bad, 1, Stream(QStringLiteral("x"))));
    Receive(FrameOfflineMessage,
            OfflineFrameBody(bad, 1, Days(2024, 5, 1, 8, 0), Stream(QStringLiteral("x"))));
    EXPECT_EQ(UnreadMessages().Count(bad), 0) << bad;
    EXPECT_FALSE(Contacts().GroupOf(bad)) << bad;
    EXPECT_TRUE(Rows(bad).isEmpty()) << bad;
  }
}

TEST_F(MessageFramesTest, TheRowsOfOneReadAreWrittenTogetherWhenItEnds) {
  CurrentOptions.noSound = true;
  // Another connection to the history's file sees what is written to the file.
  auto fileRows = [&] {
    db::Table other(&db->DBISAMSession1, "message");
    return other.Open() ? other.RecordCount() : -1;
  };
  {
    // While the scope is open, messages are queued at once, but their rows wait. The file still
    // shows 0 rows after four messages.
    FrameBatch::Scope read;
    for (const char* text : {"a", "b", "c"})
      Receive(FrameMessage, MessageFrameBody(kFriend, 1, Stream(QString::fromLatin1(text))));
    Receive(FrameMessage, MessageFrameBody(kNobody, 1, Stream(QStringLiteral("d"))));
    EXPECT_EQ(fileRows(), 0);
    EXPECT_EQ(UnreadMessages().Size(), 4);
  }
  // The commit runs on a worker thread and is told from the event loop.
  EXPECT_TRUE(FrameBatch::Writing());
  // TurnUntil runs the event loop, which is where the end of the worker's commit is reported.
  ASSERT_TRUE(TurnUntil([] { return !FrameBatch::Writing(); }));
  EXPECT_EQ(fileRows(), 4);
  EXPECT_EQ(Rows(kNobody).size(), 1);  // the history's table shows the last conversation
  EXPECT_FALSE(StoreFailureNoticeShown());
}

TEST_F(MessageFramesTest, AReadWaitsForTheRowsOfTheLastOneAndAFailedCommitIsSeen) {
  CurrentOptions.noSound = true;
  db::Table& history = db->DBISAMTable4;
  // Runs twice: once with the commit landing, and once with a reader's lock making it fail.
  for (const bool commitFails : {false, true}) {
    SCOPED_TRACE(commitFails ? "the commit fails" : "the commit lands");
    // Contacts and the user ID are set again after the reset, so that kFriend is a friend in both
    // runs.
    ResetClientState();
    ResetStoreFailureNotice();
    LoginAccount.record.profile().setUserID(kMe);
    Contacts().Add(ContactGroup::Friends, ContactModel::StoredContact(kFriend, std::nullopt));
    const int rowsBefore = Rows(kFriend).size();
    // Another connection that holds a read of the file keeps the commit from the disk.
    db::Table reading(&db->DBISAMSession1, "message");
    ASSERT_TRUE(reading.Open());
    sqlite3_stmt* read = nullptr;
    if (commitFails) {
      // The posted row gives the SELECT a row to stop on. The statement then stays open mid-read
      // and holds its read lock, and with a zero busy timeout the commit fails at once instead of
      // waiting.
      history.Append();
      history.FieldByName("toID").SetAsInteger(kMe);
      history.FieldByName("ID").SetAsInteger(kNobody);
      history.FieldByName("msgDateTime").SetAsDateTime(Days(2024, 3, 1, 9, 0));
      ASSERT_TRUE(history.Post());
      sqlite3_busy_timeout(history.NativeHandle(), 0);
      ASSERT_EQ(
          sqlite3_prepare_v2(reading.NativeHandle(), "SELECT * FROM message", -1, &read, nullptr),
          SQLITE_OK);
      ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    }
    ReceiveBuffer buffer;
    HeldBytes source;
    int dispatched = 0;
    // The first handler counts frames and hands them to the message features. The last one is the
    // resume callback, which reads the source again once the batch's commit ends.
    FrameDispatcher reader(buffer,
                           FrameDispatcher::Handlers{[&](const FrameView& f) {
                                                       ++dispatched;
                                                       Features().frames.Dispatch(f);
                                                     },
                                                     {},
                                                     {},
                                                     {},
                                                     [&] { reader.DataAvailable(source); }});
    // With a limit of 4, one data event dispatches only four of the six frames and leaves the rest
    // held.
    reader.SetBatchLimits(4, 60000);
    for (int i = 0; i < 6; ++i)
      source.data += BuildServerFrame(
          FrameMessage, MessageFrameBody(kFriend, 1, Stream(QStringLiteral("m%1").arg(i))));
    reader.DataAvailable(source);
    EXPECT_EQ(dispatched, 4);
    EXPECT_TRUE(FrameBatch::Writing());
    // A data event while the rows of the first read are committed reads nothing yet.
    reader.DataAvailable(source);
    EXPECT_EQ(dispatched, 4);
    // Waits for the commit and the resumed read; the resume dispatches the two frames left over.
    ASSERT_TRUE(TurnUntil([&] { return !FrameBatch::Writing() && !reader.ResumePending(); }));
    // Finishing the statement drops the read lock, and the session's busy timeout is put back so
    // the next run and teardown wait normally.
    if (read) sqlite3_finalize(read);
    sqlite3_busy_timeout(history.NativeHandle(), db->DBISAMSession1.BusyTimeoutMs());
    EXPECT_EQ(dispatched, 6);
    // The failure costs only the six rows: all six messages are queued, and one notice reports the
    // failed commit.
    EXPECT_EQ(UnreadMessages().Count(kFriend), 6);  // queued either way
    EXPECT_EQ(Rows(kFriend).size(), rowsBefore + (commitFails ? 0 : 6));
    EXPECT_EQ(StoreFailureNoticeShown(), commitFails);
    EXPECT_EQ(OpenNotices().size(), commitFails ? 1 : 0);
    reading.Close();
  }
}

}  // namespace messageframes_test
