// A file sent from one client to the other in a call: the offer, the answer, resume, the
// pump's limits, and every way either side or the call ends it, with the questions scripted
// and the ticks counted by hand.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "filepair.h"
#include "support/tempdir.h"

namespace filetransfer_test {

using filepair::Pair;
using filepair::Pattern;
using filepair::Side;

// Looks through every command the side sent, delivered or not, for a cancel from either role.
bool HasCancel(const Side& s) {
  for (const QByteArray& c : s.link.commandsSent)
    if (c.startsWith('A')) return true;
  return false;
}

class FileTransferTest : public ::testing::Test {
 protected:
  // b's save dialog, when unscripted, writes into receiveDir, which is where Received reads.
  void SetUp() override {
    pair.a.ui.folder = sendDir.path();
    pair.b.ui.folder = receiveDir.path();
  }
  // Offers `bytes` as "data.bin" from a to b.
  QString Offer(const QByteArray& bytes, const QString& name = QStringLiteral("data.bin")) {
    // The path is returned so a test can change the file after it has been offered.
    const QString path = sendDir.write(name, bytes);
    pair.a.ui.fileToSend = path;
    pair.a.core.sender.Offer();
    return path;
  }
  QByteArray Received(const QString& name = QStringLiteral("data.bin")) const {
    return receiveDir.read(name);
  }

  TestDir sendDir, receiveDir;
  Pair pair;
};

// The fixture is reused for every size, so each later file meets the last one at data.bin and is
// answered by the default Overwrite. The tick counts: 0, 1, 29999 and 30000 bytes take 1; 30001
// takes 2; 100000 takes 4 (three full chunks and 10000).
TEST_F(FileTransferTest, FilesOfEverySizeArriveByteForByteWithNoCancel) {
  for (std::size_t size : {0, 1, 29999, 30000, 30001, 100000}) {
    SCOPED_TRACE(size);
    const QByteArray bytes = Pattern(size, static_cast<unsigned>(size));
    Offer(bytes);
    const int ticks = pair.RunToEnd();
    EXPECT_EQ(Received(), bytes);
    // One chunk a tick, an empty file's one empty chunk included.
    EXPECT_EQ(ticks, std::max<int>(1, static_cast<int>((size + 29999) / 30000)));
    EXPECT_FALSE(HasCancel(pair.a));
    EXPECT_FALSE(HasCancel(pair.b));
    EXPECT_FALSE(pair.a.ui.sendWindow);
    EXPECT_FALSE(pair.b.ui.receiveWindow);
    EXPECT_TRUE(pair.a.ui.notices.empty());
    EXPECT_TRUE(pair.b.ui.notices.empty());
    EXPECT_EQ(pair.b.ui.asked.back(), QStringLiteral("data.bin"));
    EXPECT_EQ(pair.b.ui.shownSize, size);
  }
}

TEST_F(FileTransferTest, ThePumpSendsOneChunkATickAndWaitsWhileTheQueueIsLong) {
  Offer(Pattern(200000));
  pair.DeliverAll();
  ASSERT_TRUE(pair.a.core.sender.Sending());
  // Nothing delivered: the first two chunks queue 60000 bytes, above the 48000 limit.
  pair.a.core.sender.Pump();
  pair.a.core.sender.Pump();
  // After the first pump 30000 bytes are queued, below the limit, so the second pump sends too. At
  // 60000 the third pump sends nothing.
  EXPECT_EQ(*pair.a.link.QueuedBytes(), 60000u);
  pair.a.core.sender.Pump();
  EXPECT_EQ(*pair.a.link.QueuedBytes(), 60000u);
  // Nor while the queue cannot be asked.
  pair.DeliverAll();
  // Delivery has emptied the queue, so only the failed query can hold the pump back.
  pair.a.link.queryFails = true;
  pair.a.core.sender.Pump();
  EXPECT_TRUE(pair.a.link.outbox.empty());
  pair.a.link.queryFails = false;
  // Video waits while the file goes, and comes back when it is done.
  EXPECT_TRUE(pair.a.link.sendingNow);
  pair.RunToEnd();
  EXPECT_FALSE(pair.a.link.sendingNow);
  EXPECT_EQ(Received(), Pattern(200000));
}

// 45000 of the 100000 bytes are already there, so the accept carries 45000 and the sender starts
// there. The other 55000 take two ticks, 30000 and then 25000.
TEST_F(FileTransferTest, APartialCopyIsResumedFromItsEnd) {
  const QByteArray bytes = Pattern(100000, 7);
  receiveDir.write(QStringLiteral("data.bin"), bytes.left(45000));
  pair.b.ui.existing = [](bool) { return FileUi::Resume; };
  Offer(bytes);
  pair.DeliverAll();
  EXPECT_EQ(pair.b.ui.resumeOffered, true);
  EXPECT_EQ(pair.b.ui.receiveStart, 45000u);
  EXPECT_EQ(pair.a.core.sender.Position(), 45000u);
  EXPECT_EQ(pair.b.link.commandsSent.back(), (FileAnswerCommand{true, 45000}.Encode()));
  EXPECT_EQ(pair.RunToEnd(), 2);
  EXPECT_EQ(Received(), bytes);
}

// Each case rewrites data.bin before offering 1000 bytes: a copy of 0 or 999 bytes can be resumed,
// and one of 1000 or 5000 cannot. Resuming from 0 receives the whole file.
TEST_F(FileTransferTest, ResumeIsOfferedOnlyForASmallerFile) {
  struct Case {
    int existing;
    bool canResume;
  } cases[] = {{0, true}, {999, true}, {1000, false}, {5000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing);
    receiveDir.write(QStringLiteral("data.bin"), QByteArray(c.existing, 'x'));
    pair.b.ui.existing = [](bool) { return FileUi::Resume; };
    Offer(Pattern(1000));
    pair.DeliverAll();
    EXPECT_EQ(pair.b.ui.resumeOffered, c.canResume);
    if (c.canResume) {
      pair.RunToEnd();
      EXPECT_EQ(Received().size(), 1000);
    } else {
      // A resume the prompt did not offer is giving up: refused, the file left alone.
      EXPECT_EQ(pair.a.ui.notices.back(), 79);
      EXPECT_EQ(Received(), QByteArray(c.existing, 'x'));
    }
  }
}

// The second offer of 3000 bytes meets the 1000 left by the first, so giving up leaves those
// bytes. The sender's notices are exactly {79}, so the finished first transfer gave it none.
TEST_F(FileTransferTest, OverwriteStartsAgainAndGivingUpRefuses) {
  receiveDir.write(QStringLiteral("data.bin"), QByteArray(5000, 'x'));
  pair.b.ui.existing = [](bool) { return FileUi::Overwrite; };
  Offer(Pattern(1000));
  pair.RunToEnd();
  EXPECT_EQ(Received(), Pattern(1000));

  pair.b.ui.existing = [](bool) { return FileUi::GiveUp; };
  Offer(Pattern(3000, 2));
  pair.DeliverAll();
  EXPECT_EQ(pair.b.link.commandsSent.back(), (FileAnswerCommand{false, 0}.Encode()));
  EXPECT_EQ(pair.a.ui.notices, std::vector<int>{79});
  EXPECT_FALSE(pair.a.ui.sendWindow);
  EXPECT_EQ(Received(), Pattern(1000));
}

TEST_F(FileTransferTest, ANoOrACancelledSaveDialogRefuses) {
  // One way answers no to the offer, the other cancels the save dialog. Both scripts are cleared
  // before each way, so only one applies.
  const std::function<void(Side&)> ways[] = {
      [](Side& b) { b.ui.answer = [] { return false; }; },
      [](Side& b) { b.ui.saveAs = [](const QString&) { return std::optional<QString>(); }; },
  };
  for (const auto& way : ways) {
    pair.b.ui.answer = nullptr;
    pair.b.ui.saveAs = nullptr;
    way(pair.b);
    pair.a.ui.notices.clear();
    Offer(Pattern(10));
    pair.DeliverAll();
    EXPECT_EQ(pair.a.ui.notices, std::vector<int>{79});
    EXPECT_FALSE(pair.a.core.sender.OfferPending());
    EXPECT_FALSE(pair.b.core.receiver.Answering());
    EXPECT_FALSE(QFile::exists(receiveDir.file(QStringLiteral("data.bin"))));
  }
}

// The sender withdraws while each of the receiver's questions is open: the question ends,
// the receiver says so and sends nothing more.
TEST_F(FileTransferTest, AWithdrawalEndsWhicheverQuestionIsOpen) {
  // A 10-byte file already sits at the name, so the third place's existing-file question is
  // reached.
  receiveDir.write(QStringLiteral("data.bin"), QByteArray(10, 'x'));
  // Closing a's window sends its cancel, and delivering it at once runs b's handler while b's
  // question is still open.
  const auto withdraw = [this] {
    pair.a.ui.CloseSendWindow();
    pair.Deliver(pair.a, pair.b);
  };
  const std::function<void()> places[] = {
      [&] {
        pair.b.ui.answer = [&] {
          withdraw();
          return true;
        };
      },
      [&] {
        pair.b.ui.saveAs = [&](const QString& n) {
          withdraw();
          return std::optional<QString>(receiveDir.file(n));
        };
      },
      [&] {
        pair.b.ui.existing = [&](bool) {
          withdraw();
          return FileUi::Resume;
        };
      },
  };
  for (const auto& place : places) {
    pair.b.ui.answer = nullptr;
    pair.b.ui.saveAs = nullptr;
    pair.b.ui.existing = nullptr;
    place();
    pair.b.ui.notices.clear();
    // Nothing that b sends after the withdrawal may appear, not even the answer its script gave.
    const std::size_t sentBefore = pair.b.link.commandsSent.size();
    Offer(Pattern(1000));
    pair.DeliverAll();
    EXPECT_EQ(pair.a.link.commandsSent.back(), QByteArray("As"));
    EXPECT_EQ(pair.b.ui.notices, std::vector<int>{80});
    EXPECT_EQ(pair.b.link.commandsSent.size(), sentBefore);
    EXPECT_FALSE(pair.b.core.receiver.Answering());
    EXPECT_FALSE(pair.b.core.receiver.Receiving());
    // The existing file is left as it was, whichever question was open.
    EXPECT_EQ(Received(), QByteArray(10, 'x'));
  }
}

TEST_F(FileTransferTest, EitherSideStopsARunningTransfer) {
  // The sender closes its window: the receiver keeps what came.
  Offer(Pattern(100000));
  // After one tick the first 30000-byte chunk has arrived, and that is what b keeps.
  pair.DeliverAll();
  pair.Tick();
  pair.a.ui.CloseSendWindow();
  pair.DeliverAll();
  EXPECT_EQ(pair.b.ui.notices, std::vector<int>{80});
  EXPECT_FALSE(pair.b.ui.receiveWindow);
  EXPECT_EQ(Received(), Pattern(100000).left(30000));
  EXPECT_FALSE(pair.a.link.sendingNow);

  // The receiver closes its window.
  Offer(Pattern(100000));
  pair.DeliverAll();
  pair.Tick();
  pair.b.ui.CloseReceiveWindow();
  pair.DeliverAll();
  EXPECT_EQ(pair.b.link.commandsSent.back(), QByteArray("Ar"));
  // a's notices are exactly {81}, so its own close in the first half gave it none. RunToEnd then
  // finds nothing running and takes 0 ticks.
  EXPECT_EQ(pair.a.ui.notices, std::vector<int>{81});
  EXPECT_FALSE(pair.a.core.sender.Sending());
  EXPECT_FALSE(pair.a.ui.sendWindow);
  EXPECT_EQ(pair.RunToEnd(), 0);
}

TEST_F(FileTransferTest, ASecondOfferWhileAnsweringOrReceivingIsRefusedAndTheFirstGoesOn) {
  // While answering: the other side's offer comes in during the question.
  const QString other = sendDir.write(QStringLiteral("other.bin"), Pattern(50));
  // The script clears itself first, so it runs only once. It pushes b's own offer into b's queue
  // and delivers it to a while b's question is still open; the transfer from a must still finish.
  pair.b.ui.answer = [&] {
    pair.b.ui.answer = nullptr;
    pair.b.link.outbox.push_back(
        {true, FileOfferCommand{50, QStringLiteral("other.bin")}.Encode()});
    pair.Deliver(pair.b, pair.a);  // a is asked and accepts... b refuses at once
    return true;
  };
  pair.a.ui.answer = [] { return true; };
  Offer(Pattern(70000));
  pair.RunToEnd();
  EXPECT_EQ(Received(), Pattern(70000));
  (void)other;

  // While receiving: a second offer is refused without asking.
  Offer(Pattern(70000, 3));
  pair.DeliverAll();
  pair.Tick();
  const std::size_t asked = pair.b.ui.asked.size();
  const QByteArray second = FileOfferCommand{5, QStringLiteral("late.bin")}.Encode();
  pair.b.core.CommandReceived(second.constData(), second.size());
  EXPECT_EQ(pair.b.ui.asked.size(), asked);
  EXPECT_EQ(pair.b.link.commandsSent.back(), (FileAnswerCommand{false, 0}.Encode()));
  pair.b.link.outbox.clear();  // the refusal of an offer a never made
  pair.RunToEnd();
  EXPECT_EQ(Received(), Pattern(70000, 3));
}

// The second Offer, made while the first waits for its answer, sends no command, and only the
// first file arrives.
TEST_F(FileTransferTest, TheSendButtonOffersNothingWhileAnOfferWaits) {
  Offer(Pattern(10));
  const std::size_t sent = pair.a.link.commandsSent.size();
  pair.a.ui.fileToSend = sendDir.write(QStringLiteral("second.bin"), Pattern(20));
  pair.a.core.sender.Offer();
  EXPECT_EQ(pair.a.link.commandsSent.size(), sent);
  pair.RunToEnd();
  EXPECT_EQ(Received(), Pattern(10));
}

TEST_F(FileTransferTest, AnAcceptNobodyWaitsForSendsNothing) {
  const QByteArray accept = FileAnswerCommand{true, 0}.Encode();
  // Unsolicited, before any offer.
  pair.a.ui.fileToSend = sendDir.write(QStringLiteral("data.bin"), Pattern(100));
  // An accept before any offer starts nothing, even though a has a file chosen.
  pair.a.core.CommandReceived(accept.constData(), accept.size());
  EXPECT_FALSE(pair.a.core.sender.Sending());
  // Late: the user withdrew the offer before the accept arrived.
  Offer(Pattern(100));
  pair.a.ui.CloseSendWindow();
  // Clearing the queue drops both the offer and the withdrawal, so b never sees them and the late
  // accept is the only answer a gets.
  pair.a.link.outbox.clear();
  pair.a.core.CommandReceived(accept.constData(), accept.size());
  pair.a.core.sender.Pump();
  EXPECT_FALSE(pair.a.core.sender.Sending());
  EXPECT_TRUE(pair.a.link.outbox.empty());
}

TEST_F(FileTransferTest, AStartPastTheSizeStopsTheSender) {
  Offer(Pattern(100));
  // The offer is dropped before b sees it, so the test feeds a's answers itself.
  pair.a.link.outbox.clear();
  // A start of 101 lies past the 100 offered bytes: a cancels with "As", shows notice 82 and
  // closes its window.
  const QByteArray accept = FileAnswerCommand{true, 101}.Encode();
  pair.a.core.CommandReceived(accept.constData(), accept.size());
  EXPECT_FALSE(pair.a.core.sender.Sending());
  EXPECT_EQ(pair.a.link.commandsSent.back(), QByteArray("As"));
  EXPECT_EQ(pair.a.ui.notices, std::vector<int>{82});
  EXPECT_FALSE(pair.a.ui.sendWindow);
  // A start at the very end sends one empty chunk and finishes.
  Offer(Pattern(100));
  pair.a.link.outbox.clear();
  const QByteArray atEnd = FileAnswerCommand{true, 100}.Encode();
  pair.a.core.CommandReceived(atEnd.constData(), atEnd.size());
  pair.a.core.sender.Pump();
  ASSERT_EQ(pair.a.link.outbox.size(), 1u);
  EXPECT_TRUE(pair.a.link.outbox.front().bytes.isEmpty());
  EXPECT_FALSE(pair.a.core.sender.Sending());
}

TEST_F(FileTransferTest, AFileThatChangedSinceTheOfferSendsWhatWasOfferedOrStops) {
  // It lost bytes before the accept: the sender stops at once.
  QString path = Offer(Pattern(1000));
  QFile::resize(path, 999);
  pair.DeliverAll();
  EXPECT_FALSE(pair.a.core.sender.Sending());
  EXPECT_EQ(pair.a.ui.notices, std::vector<int>{82});
  EXPECT_EQ(pair.b.ui.notices, std::vector<int>{80});
  EXPECT_FALSE(pair.b.core.receiver.Receiving());
  // It grew: the receiver gets the bytes offered and both sides finish.
  path = Offer(Pattern(1000, 4));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("more");
  f.close();
  pair.RunToEnd();
  EXPECT_EQ(Received(), Pattern(1000, 4));
  // b's notices are still the {80} of the first half: the grown file ends with no new notice and
  // no cancel from b.
  EXPECT_EQ(pair.b.ui.notices, std::vector<int>{80});
  EXPECT_FALSE(HasCancel(pair.b));
}

TEST_F(FileTransferTest, AFileThatShrinksWhileItIsSentIsAReadFailure) {
  // After one tick, 30000 of the 100000 bytes have gone. Cutting the file to 40000 makes the
  // sender stop during the later ticks with notice 82 and an "As" cancel, and it stops holding
  // back video.
  const QString path = Offer(Pattern(100000));
  pair.DeliverAll();
  pair.Tick();
  QFile::resize(path, 40000);
  pair.RunToEnd();
  EXPECT_EQ(pair.a.ui.notices, std::vector<int>{82});
  EXPECT_EQ(pair.a.link.commandsSent.back(), QByteArray("As"));
  EXPECT_EQ(pair.b.ui.notices, std::vector<int>{80});
  EXPECT_FALSE(pair.a.link.sendingNow);
}

TEST_F(FileTransferTest, ChunksPastTheOfferedSizeStopTheReceiver) {
  struct Case {
    const char* what;
    std::vector<int> chunks;
    int kept;
  } cases[] = {
      {"one chunk too long", {1001}, 0},
      {"the second chunk passes the end", {600, 600}, 600},
      {"a chunk above the chunk size", {30001}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pair.b.ui.notices.clear();
    // The third case offers 40000 bytes, so only the 30001-byte chunk breaks the chunk size and
    // not the offered size.
    const std::uint32_t size = c.chunks[0] == 30001 ? 40000 : 1000;
    pair.b.link.outbox.clear();
    const QByteArray offer = FileOfferCommand{size, QStringLiteral("data.bin")}.Encode();
    pair.b.core.CommandReceived(offer.constData(), offer.size());
    ASSERT_TRUE(pair.b.core.receiver.Receiving());
    for (int n : c.chunks) pair.b.core.ChunkReceived(QByteArray(n, 'c').constData(), n);
    EXPECT_FALSE(pair.b.core.receiver.Receiving());
    EXPECT_EQ(pair.b.link.commandsSent.back(), QByteArray("Ar"));
    EXPECT_EQ(pair.b.ui.notices, std::vector<int>{82});
    // Bytes before the chunk that broke the limit stay written: 600 in the second case and none in
    // the others.
    EXPECT_EQ(Received().size(), c.kept);
  }
}

TEST_F(FileTransferTest, CommandsAndChunksNobodyWaitsForDoNothing) {
  // None of these is awaited by a: a short accept, an offer with an odd byte, a cancel of another
  // side, a cancel that is too long, a refusal with extra bytes, an empty body, and a receiver's
  // cancel with nothing sent.
  const QByteArray inputs[] = {
      QByteArray("f\1\0\0\0", 5), QByteArray("F\1\0\0\0\0", 6), QByteArray("Ax"),
      QByteArray("Asx"),          QByteArray("f\0\0", 3),       QByteArray(),
      QByteArray("Ar"),
  };
  for (const QByteArray& in : inputs) pair.a.core.CommandReceived(in.constData(), in.size());
  pair.a.core.ChunkReceived("abc", 3);
  EXPECT_TRUE(pair.a.link.commandsSent.empty());
  EXPECT_FALSE(pair.a.core.receiver.Answering());
  EXPECT_TRUE(pair.b.ui.asked.empty());
}

TEST_F(FileTransferTest, HostileNamesAreCutToABaseNameOrRefused) {
  struct Case {
    QString offered;
    QString saved;  // empty: refused without asking
  } cases[] = {
      {QStringLiteral("../x"), QStringLiteral("x")},
      {QStringLiteral("a\\b"), QStringLiteral("b")},
      {QStringLiteral(".."), {}},
      {QString(895, u'a'), {}},
  };
  for (const Case& c : cases) {
    // Only the first 10 units of a name go in the trace, since one case has 895.
    SCOPED_TRACE(c.offered.left(10).toStdString());
    pair.b.ui.asked.clear();
    pair.b.link.commandsSent.clear();
    pair.b.link.outbox.clear();
    const QByteArray offer = FileOfferCommand{3, c.offered}.Encode();
    pair.b.core.CommandReceived(offer.constData(), offer.size());
    // A refused name sends the encoding of a default FileAnswerCommand at once, with no question
    // asked. A kept name is asked about in its cut form, and 3 bytes of chunk complete the 3-byte
    // file.
    if (c.saved.isEmpty()) {
      EXPECT_TRUE(pair.b.ui.asked.empty());
      EXPECT_EQ(pair.b.link.commandsSent, std::vector<QByteArray>{FileAnswerCommand{}.Encode()});
    } else {
      EXPECT_EQ(pair.b.ui.asked, std::vector<QString>{c.saved});
      pair.b.core.ChunkReceived("xyz", 3);
      EXPECT_EQ(Received(c.saved), QByteArray("xyz"));
    }
  }
  // Nothing was written but the two base names in the chosen folder.
  EXPECT_EQ(QDir(receiveDir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("b"), QStringLiteral("x")}));
}

TEST_F(FileTransferTest, TheEndOfTheCallClosesEverythingAndSendsNothing) {
  // A running transfer.
  Offer(Pattern(100000));
  pair.DeliverAll();
  pair.Tick();
  // The counts are taken after one tick, when a is sending and b holds 30000 bytes.
  const std::size_t aSent = pair.a.link.commandsSent.size(),
                    bSent = pair.b.link.commandsSent.size();
  // Both sides close everything with the call already down, so neither may send a cancel, and b
  // keeps the 30000 bytes it had.
  pair.HangUp();
  EXPECT_FALSE(pair.a.ui.sendWindow);
  EXPECT_FALSE(pair.b.ui.receiveWindow);
  EXPECT_FALSE(pair.a.core.sender.Sending());
  EXPECT_FALSE(pair.b.core.receiver.Receiving());
  EXPECT_FALSE(pair.a.link.sendingNow);
  EXPECT_EQ(pair.a.link.commandsSent.size(), aSent);
  EXPECT_EQ(pair.b.link.commandsSent.size(), bSent);
  EXPECT_EQ(Received(), Pattern(100000).left(30000));
}

TEST_F(FileTransferTest, AYesAfterTheCallEndedSendsNothingAndTheNextCallAsksAgain) {
  // While b's question waits, the call ends and a closes everything. b's yes then sends no answer
  // and creates no file.
  pair.b.ui.answer = [&] {
    pair.call.up = false;  // the call ends while the question waits, and the user says yes
    pair.a.core.CloseAll();
    return true;
  };
  Offer(Pattern(100));
  pair.DeliverAll();
  EXPECT_FALSE(pair.b.core.receiver.Answering());
  EXPECT_FALSE(pair.b.core.receiver.Receiving());
  EXPECT_EQ(pair.b.link.commandsSent.size(), 0u);
  EXPECT_FALSE(QFile::exists(receiveDir.file(QStringLiteral("data.bin"))));

  // With the call up again, the same offer is asked about anew, adding a second name to asked, and
  // it arrives.
  pair.call.up = true;
  pair.b.ui.answer = nullptr;
  Offer(Pattern(100));
  pair.RunToEnd();
  EXPECT_EQ(pair.b.ui.asked.size(), 2u);
  EXPECT_EQ(Received(), Pattern(100));
}

TEST_F(FileTransferTest, AFileThatCannotBeCreatedIsRefusedWithANotice) {
  // A path inside folders that do not exist means the file cannot be created: b shows notice 82
  // and a gets its refusal notice 79.
  pair.b.ui.saveAs = [this](const QString&) {
    return std::optional<QString>(receiveDir.file(QStringLiteral("missing/folder/x")));
  };
  Offer(Pattern(100));
  pair.DeliverAll();
  EXPECT_EQ(pair.b.ui.notices, std::vector<int>{82});
  EXPECT_EQ(pair.a.ui.notices, std::vector<int>{79});
  EXPECT_FALSE(pair.b.core.receiver.Answering());
}

// A link planted at the name the user saves under is never followed: overwrite would rewrite
// its target, resume would extend it. The answer is a refusal with the notice of a file that
// cannot be written, and the target stays as it was.
TEST_F(FileTransferTest, ALinkAtTheChosenNameIsRefusedAndItsTargetStaysAsItWas) {
  // A second folder holds the link's target, outside the folder b saves into.
  TestDir elsewhere;
  const QByteArray kept("the target's own bytes");
  const QString target = elsewhere.write(QStringLiteral("target"), kept);
  struct Case {
    const char* what;
    FileUi::ExistsChoice choice;
    bool dangling;  // the link points at nothing yet (no prompt: the name seems free)
  } cases[] = {
      {"overwrite", FileUi::Overwrite, false},
      {"resume", FileUi::Resume, false},
      {"a dangling link, taken as a new file", FileUi::Overwrite, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pair.a.ui.notices.clear();
    pair.b.ui.notices.clear();
    pair.b.ui.resumeOffered.reset();
    const QString link = receiveDir.file(QStringLiteral("data.bin"));
    QFile::remove(link);
    const QString pointsAt = c.dangling ? elsewhere.file(QStringLiteral("new")) : target;
    // QFile::link makes the saved name a link to pointsAt. In the dangling case, pointsAt does not
    // exist yet.
    ASSERT_TRUE(QFile::link(pointsAt, link));
    pair.b.ui.existing = [&](bool) { return c.choice; };
    Offer(Pattern(1000));
    pair.RunToEnd();
    // A dangling link reads as no file, so the existing-file question is never asked and
    // resumeOffered stays empty.
    EXPECT_EQ(pair.b.ui.resumeOffered.has_value(), !c.dangling);
    EXPECT_EQ(pair.b.ui.notices, std::vector<int>{82});
    EXPECT_EQ(pair.a.ui.notices, std::vector<int>{79});
    EXPECT_EQ(pair.b.link.commandsSent.back(), (FileAnswerCommand{false, 0}.Encode()));
    EXPECT_FALSE(pair.b.core.receiver.Receiving());
    EXPECT_EQ(elsewhere.read(QStringLiteral("target")), kept);
    EXPECT_FALSE(QFile::exists(elsewhere.file(QStringLiteral("new"))));
    // The link itself stays in place, still pointing where it did.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), pointsAt);
  }
}

TEST_F(FileTransferTest, FilesOfFourGibibytesOrMoreAreNotOffered) {
  // One file is resized for each case.
  const QString path = sendDir.write(QStringLiteral("big.bin"), QByteArray());
  struct Case {
    qint64 size;
    bool offered;
  } cases[] = {
      {(qint64{1} << 32) - 1, true}, {qint64{1} << 32, false}, {(qint64{1} << 32) + 1, false}};
  // 2^32 - 1 bytes is the largest size that four bytes can hold and is offered as 0xFFFFFFFF. 2^32
  // and 2^32 + 1 are not offered; they give notice 99 and no window.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    ASSERT_TRUE(QFile::resize(path, c.size));  // sparse: nothing is written
    pair.a.ui.notices.clear();
    pair.a.link.commandsSent.clear();
    pair.a.ui.fileToSend = path;
    pair.a.core.sender.Offer();
    EXPECT_EQ(pair.a.core.sender.OfferPending(), c.offered);
    if (c.offered) {
      EXPECT_EQ(pair.a.link.commandsSent,
                std::vector<QByteArray>{
                    (FileOfferCommand{0xFFFFFFFFu, QStringLiteral("big.bin")}.Encode())});
      // Withdrawing the pending offer lets the next case offer again.
      pair.a.ui.CloseSendWindow();
    } else {
      EXPECT_TRUE(pair.a.link.commandsSent.empty());
      EXPECT_EQ(pair.a.ui.notices, std::vector<int>{99});
      EXPECT_FALSE(pair.a.ui.sendWindow);
    }
  }
}

}  // namespace filetransfer_test
