// A flood of chat messages through the stand-in server: the client logged in as 10001 gets
// 10,000 messages at once, from 10,000 numbers in no group (strangers) or from its one friend.
// Printed: memory before and after, messages handled per second, and the longest stretch the
// main thread did not answer (the largest gap between the ticks of a 5 ms timer, which waits
// behind whatever the event loop does). The frames go out through the control channel's
// inject, in chunks, before the clock starts. Asserts nothing.
//
//   flood_bench [messages]     (default 10000)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/contacts/messagequeue.h"
#include "client/frames/serverreader.h"
#include "client/mainwindow/mainwindow.h"
#include "client/messages/messagebody.h"
#include "client/seam/serverframe.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/session/sessionfixture.h"
#include "platform/util/bytes.h"
#include "platform/util/zlib.h"
#include "platform/vcl/application.h"
#include "../residentset.h"

namespace flood_bench {

constexpr std::int32_t kMe = 10001, kFriend = 10002, kFirstStranger = 200000;
constexpr int kChunk = 250;  // frames per inject command

QByteArray MessageFrame(std::int32_t sender, int i) {
  MessageBody b;
  b.face = "Tahoma";
  b.text = QStringLiteral("flood message %1").arg(i);
  util::ByteWriter w;
  w.i32(sender).u8(3).bytes(util::zCompress(b.Write()));
  return BuildServerFrame(FrameMessage, w.take());
}

struct Figures {
  double seconds = 0;
  long rssBefore = 0, rssAfter = 0, rssPeak = 0;
  double longestStallMs = 0;
  int queued = 0, strangers = 0;
};

class Round : public ConnectionFixture {
 public:
  void TestBody() override {}

  std::optional<Figures> Run(int messages, bool strangers) {
    SetUp();
    const std::optional<Figures> f = Flood(messages, strangers);
    TearDown();
    return f;
  }

 private:
  std::optional<Figures> Flood(int messages, bool strangers) {
    if (!startServer()) return std::nullopt;
    addAccountRow(kMe, "tolbrin1");
    selectAccount(kMe);
    StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
    if (!driveUntil([&] { return loggedIn(); })) return std::nullopt;
    TntForm1->timerItem(0)->SetEnabled(false);
    // What the login brings settles first.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    Figures f;
    f.rssBefore = RssKb();
    const quint64 before = ServerReader().FramesDispatched();
    for (int i = 0; i < messages; i += kChunk) {
      QByteArray chunk;
      for (int k = i; k < std::min(messages, i + kChunk); ++k)
        chunk += MessageFrame(strangers ? kFirstStranger + k : kFriend, k);
      const QStringList answer = server->control(
          QStringLiteral("inject %1 %2").arg(kMe).arg(QString::fromLatin1(chunk.toHex())));
      if (!answer.isEmpty()) return std::nullopt;  // "ERR ..."
    }

    QElapsedTimer gap;
    double longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longest = std::max(longest, static_cast<double>(gap.nsecsElapsed()) / 1e6);
      gap.restart();
      f.rssPeak = std::max(f.rssPeak, RssKb());
    });
    QElapsedTimer clock;
    clock.start();
    gap.start();
    tick.start();
    const bool done = driveUntil(
        [&] { return ServerReader().FramesDispatched() - before >= quint64(messages); }, 600000);
    f.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    tick.stop();
    if (!done) return std::nullopt;
    f.longestStallMs = longest;
    f.rssAfter = RssKb();
    f.rssPeak = std::max(f.rssPeak, f.rssAfter);
    f.queued = UnreadMessages().Size();
    f.strangers = Contacts().Count(ContactGroup::Strangers);
    return f;
  }
};

}  // namespace flood_bench

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  vcl::Application app(argc, argv);
  const int messages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  std::printf("a flood of %d messages through the stand-in server\n", messages);
  for (const bool strangers : {true, false}) {
    flood_bench::Round r;
    const auto f = r.Run(messages, strangers);
    const char* name = strangers ? "from strangers" : "from a friend";
    if (!f) {
      std::printf("%-15s did not complete\n", name);
      continue;
    }
    std::printf(
        "%-15s %.1f s  %.0f messages/s  longest stall %.1f ms  RSS before %ld KB  after %ld KB "
        "(%+ld)  peak %ld KB  queued %d  strangers %d\n",
        name, f->seconds, messages / f->seconds, f->longestStallMs, f->rssBefore, f->rssAfter,
        f->rssAfter - f->rssBefore, f->rssPeak, f->queued, f->strangers);
  }
  return 0;
}
