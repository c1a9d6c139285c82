// A file sent over a peer session on loopback, next to the session's raw throughput for
// 30000-byte data packets in the same run. The file's pump runs on a real 100 ms timer, as
// timer item 10 drives it, so its ceiling is 30000 bytes a tick (300,000 bytes a second);
// the figure to look at is how close it comes. Prints figures; it never fails.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "bench/benchsession.h"
#include "client/calls/peerpacket.h"
#include "client/files/filelink.h"
#include "client/files/filesender.h"
#include "client/files/fileui.h"
#include "platform/peer/session.h"

namespace filetransfer_bench {

using Clock = std::chrono::steady_clock;
constexpr int kRawPackets = 200;
// At one chunk per 100 ms tick, the best case is 10 s.
constexpr int kFileBytes = 3000000;  // 100 ticks

// Each callback changes its fields only inside Note, under `mu`, and wakes every waiter so Wait
// rechecks its predicate.
class Side : public peer::Handler {
 public:
  std::mutex mu;
  std::condition_variable cv;
  std::size_t bytes = 0;
  int packets = 0, players = 0;
  bool found = false, connected = false;
  peer::HostAnswer answer;

  void PlayerCreated(const peer::PlayerInfo&) override {
    Note([&] { ++players; });
  }
  void ConnectComplete(peer::Result r) override {
    Note([&] { connected = r == peer::kOk; });
  }
  void HostFound(const peer::HostAnswer& a) override {
    Note([&] {
      answer = a;
      found = true;
    });
  }
  bool Received(const peer::ReceivedMessage& m) override {
    Note([&] {
      ++packets;
      // Only the payload counts, without the data header, so the total compares directly with the
      // file's size.
      bytes += m.size - kPeerDataHeader;
    });
    return false;
  }
  template <class F>
  void Note(F f) {
    std::lock_guard l(mu);
    f();
    cv.notify_all();
  }
  template <class F>
  bool Wait(F done) {
    std::unique_lock l(mu);
    // After 60 s without the predicate turning true, this returns false; the callers here ignore
    // that result.
    return cv.wait_for(l, std::chrono::seconds(60), done);
  }
};

// The sessions are declared after their handlers, so they are built after them and destroyed
// before them. The constructor returns once the dialer has found the host, has connected and the
// host has seen two players.
struct Pair {
  Side hostSide, dialSide;
  peer::Session host{hostSide, BenchSessionOptions("1", "2")};
  peer::Session dial{dialSide, BenchSessionOptions("2", "1")};
  Pair() {
    host.Host(0);
    dial.FindHost(QStringLiteral("127.0.0.1"), host.LocalPort(), 0, 20, 50, nullptr);
    dialSide.Wait([&] { return dialSide.found; });
    dial.Connect(dialSide.answer);
    dialSide.Wait([&] { return dialSide.connected; });
    hostSide.Wait([&] { return hostSide.players == 2; });
  }
};

// Sends only file chunks over the dialing session, each wrapped as a kPeerDataFile packet.
// Commands are dropped but reported as sent.
class SessionLink : public FileLink {
 public:
  explicit SessionLink(peer::Session& s) : s_(s) {}
  bool SendCommand(const QByteArray&) override { return true; }
  bool SendChunk(const char* data, int n) override {
    const QByteArray p = BuildPeerDataPacket(kPeerDataFile, data, n);
    return s_.SendTo(s_.RemotePlayer(), p.constData(), p.size(), peer::Priority::Normal) ==
           peer::kOk;
  }
  std::optional<std::size_t> QueuedBytes() override {
    return s_.SendQueue(s_.RemotePlayer(), peer::Priority::Normal).bytes;
  }
  int Players() override { return 2; }
  bool InCall() override { return true; }
  void SetSending(bool) override {}

 private:
  peer::Session& s_;
};

// Offers the prepared file when asked to choose one, ignores all progress and refuses any incoming
// file.
class QuietUi : public FileUi {
 public:
  explicit QuietUi(QString path) : path_(std::move(path)) {}
  std::optional<QString> ChooseFileToSend() override { return path_; }
  void ShowSendWindow(const QString&, std::uint64_t) override {}
  void SendProgress(std::uint64_t, std::uint64_t) override {}
  void CloseSendWindow() override {}
  bool AskToReceive(const QString&, std::uint32_t) override { return false; }
  std::optional<QString> ChooseSaveFile(const QString&) override { return {}; }
  ExistsChoice AskExisting(bool) override { return GiveUp; }
  void ShowReceiveWindow(const QString&, std::uint64_t, std::uint64_t) override {}
  void ReceiveProgress(std::uint64_t, std::uint64_t) override {}
  void CloseReceiveWindow() override {}
  void EndQuestions() override {}
  void Notice(int) override {}

 private:
  QString path_;
};

// Timed from the first send until the host has counted all 200 packets. Each packet counts as
// kFileChunkBytes of payload.
double RawBytesPerSecond() {
  Pair p;
  const QByteArray chunk(kFileChunkBytes, 'r');
  const QByteArray packet = BuildPeerDataPacket(kPeerDataFile, chunk.constData(), chunk.size());
  const auto start = Clock::now();
  for (int i = 0; i < kRawPackets; ++i)
    p.dial.SendTo(p.dial.RemotePlayer(), packet.constData(), packet.size(), peer::Priority::Normal);
  p.hostSide.Wait([&] { return p.hostSide.packets == kRawPackets; });
  return kRawPackets * double(kFileChunkBytes) /
         std::chrono::duration<double>(Clock::now() - start).count();
}

struct FileFigures {
  double bytesPerSecond = 0;
  int ticks = 0;
};

FileFigures FileBytesPerSecond(const QString& path) {
  Pair p;
  SessionLink link(p.dial);
  QuietUi ui(path);
  FileSender sender(link, ui);
  sender.Offer();
  // An accepting answer is built here instead of received, so the sender starts sending at once.
  sender.AnswerReceived(FileAnswerCommand{true, 0});
  FileFigures f;
  QElapsedTimer t;
  t.start();
  QTimer pump;
  pump.setTimerType(Qt::PreciseTimer);
  // Each tick pumps once; the loop ends as soon as the sender stops sending.
  QObject::connect(&pump, &QTimer::timeout, [&] {
    ++f.ticks;
    sender.Pump();
    if (!sender.Sending()) QCoreApplication::quit();
  });
  pump.start(100);
  // If sending never ends, the loop quits after 60 s and the figures are still computed.
  QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  p.hostSide.Wait([&] { return p.hostSide.bytes >= static_cast<std::size_t>(kFileBytes); });
  // The elapsed time includes waiting for the host to receive the last bytes. For example,
  // 3,000,000 bytes in 10 s gives 300,000 bytes/s.
  f.bytesPerSecond = kFileBytes / (t.elapsed() / 1000.0);
  return f;
}

}  // namespace filetransfer_bench

int main(int argc, char** argv) {
  using namespace filetransfer_bench;
  QCoreApplication app(argc, argv);
  QTemporaryFile source;
  // The file is flushed so that the sender, which opens it by path, finds all 3,000,000 bytes.
  if (!source.open() || source.write(QByteArray(kFileBytes, 'f')) != kFileBytes || !source.flush())
    return 1;
  const QString path = source.fileName();
  const double raw = RawBytesPerSecond();
  const FileFigures file = FileBytesPerSecond(path);
  // One chunk per tick at ten ticks a second.
  const double ceiling = kFileChunkBytes * 10.0;
  std::printf("peer session, 30000-byte data packets: %.1f MB/s\n", raw / 1e6);
  std::printf(
      "file pump on a 100 ms timer: %.0f bytes/s in %d ticks (%.1f %% of its ceiling of "
      "%.0f bytes/s; %.2f %% of the raw session)\n",
      file.bytesPerSecond, file.ticks, 100.0 * file.bytesPerSecond / ceiling, ceiling,
      100.0 * file.bytesPerSecond / raw);
  return 0;
}
