// Glass-to-glass latency of a call's video on loopback, between two processes: the time from
// the synthetic camera writing its frame number into a frame to the other process's video
// window first showing that number. Prints the figures; asserts nothing.
//
//   videolatency_bench [seconds]     (default 10)
//
// The process forks before anything else: the child dials and sends its synthetic camera,
// the parent hosts and watches its own video window. Both use the client's call code; the one
// clock both read is CLOCK_MONOTONIC.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "client/calls/peerhandover.h"
#include "client/calls/peersession.h"
#include "client/seam/features.h"
#include "client/video/mediadevicelist.h"
#include "client/video/videoreceiver.h"
#include "client/video/videosender.h"
#include "client/video/videostate.h"
#include "outside/cap/cap.h"

namespace videolatency_bench {

constexpr int kWidth = 320, kHeight = 240, kBits = 16, kBlock = 8;

std::int64_t nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

class Window : public QObject {
 protected:
  bool event(QEvent* e) override {
    if (!win::AppMessage::isAppMessage(e)) return QObject::event(e);
    HandlePeerMessage(*static_cast<win::AppMessage*>(e));
    return true;
  }
};

PeerChannelSetup setup(bool host, QObject* target) {
  PeerChannelSetup s;
  s.ownName = QString::fromLatin1(host ? "10001" : "10002");
  s.expectedPeer = QString::fromLatin1(host ? "10002" : "10001");
  s.secret = PeerCallSecret(*PunchToken::parse("\x01\x02\x03\x04", 4),
                            *PunchToken::parse("\x09\x08\x07\x06", 4));
  s.target = target;
  return s;
}

// The number in the top-left blocks of a frame's luma plane.
int frameNumber(const std::uint8_t* y, int width) {
  int number = 0;
  for (int bit = 0; bit < kBits; ++bit) {
    int sum = 0;
    for (int r = 2; r < 6; ++r)
      for (int c = 2; c < 6; ++c) sum += y[r * width + bit * kBlock + c];
    number = (number << 1) | (sum / 16 > 128 ? 1 : 0);
  }
  return number;
}

// The same number as a shown picture carries it, whatever the window's size.
int shownNumber(const QImage& shot) {
  int number = 0;
  for (int bit = 0; bit < kBits; ++bit) {
    int sum = 0;
    for (int r = 2; r < 6; ++r)
      for (int c = 2; c < 6; ++c)
        sum += qGray(
            shot.pixel((bit * kBlock + c) * shot.width() / kWidth, r * shot.height() / kHeight));
    number = (number << 1) | (sum / 16 > 128 ? 1 : 0);
  }
  return number;
}

int timesOut = -1;  // the sender's pipe of "<number> <ns>" lines

void timedFrame(std::uint8_t* frame, std::int32_t length) {
  char line[64];
  const int n = std::snprintf(line, sizeof line, "%d %lld\n", frameNumber(frame, kWidth),
                              static_cast<long long>(nowNs()));
  if (::write(timesOut, line, static_cast<std::size_t>(n)) < 0) return;
  VideoFrameCallback(frame, length);
}

int sender(int portIn, int times, int argc, char** argv) {
  setenv("TOLBRIN_TEST_CAMERA", "1", 1);
  QApplication app(argc, argv);
  Features();
  Window window;
  timesOut = times;
  char port[16] = {};
  if (::read(portIn, port, sizeof port - 1) <= 0) return 1;
  EnumerateMediaDevices(false);
  Video.vDevice = 0;
  Video.captureWidth = kWidth;
  Video.captureHeight = kHeight;
  // The capture is opened here, with a callback that notes each frame's time, so that the
  // call's start finds it open and only adds the encoder.
  std::uint32_t fourcc = 0;
  std::int32_t sampleSize = 0;
  std::int16_t bitCount = 0;
  if (qvDSOpen(0, kWidth, kHeight, nullptr, timedFrame, &fourcc, &sampleSize, &bitCount) != 0)
    return 1;
  Video.fourcc = fourcc;
  Video.sampleSize = sampleSize;
  Video.bitCount = bitCount;
  Video.captureOpen = true;
  TheVideoReceiver().CreateBuffer();
  PeerState.sessionOpen = true;
  if (!InitPeerSession(setup(false, &window))) return 1;
  if (FindPeerHost(QStringLiteral("127.0.0.1"), QString::fromLatin1(port).trimmed(), 0) < 0)
    return 1;
  QTimer dial;
  QObject::connect(&dial, &QTimer::timeout, [&dial] {
    ConnectFoundHost();
    if (PeerPlayerCount() >= 2) dial.stop();
  });
  dial.start(20);
  QTimer::singleShot(120000, &app, &QCoreApplication::quit);
  app.exec();
  ResetClientState();
  return 0;
}

void report(std::vector<double> ms, int captured) {
  if (ms.empty()) {
    std::printf("no frame was shown (%d captured)\n", captured);
    return;
  }
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };
  std::printf("glass-to-glass latency, 320 x 240, loopback, two processes\n");
  std::printf("  frames captured %d, shown %zu\n", captured, ms.size());
  std::printf("  min %.1f ms  median %.1f ms  p90 %.1f ms  max %.1f ms\n", ms.front(), at(0.5),
              at(0.9), ms.back());
  std::printf("  (a shown number is read from the video window every ~2 ms)\n");
}

int receiver(int portOut, int timesIn, int seconds, int argc, char** argv) {
  QApplication app(argc, argv);
  Features();
  Window window;
  Video.vDevice = -1;
  TheVideoReceiver().CreateBuffer();
  PeerState.sessionOpen = true;
  if (!InitPeerSession(setup(true, &window)) || HostPeerSession(0) != peer::kOk) return 1;
  const std::string port = std::to_string(CurrentPeerChannel()->Session().LocalPort()) + "\n";
  if (::write(portOut, port.data(), port.size()) < 0) return 1;

  std::map<int, std::int64_t> captured;  // frame number -> when the camera made it
  std::string pending;
  std::vector<double> latencies;
  int last = -1;
  QElapsedTimer t;
  t.start();
  qint64 firstShown = -1;
  while (t.elapsed() < 60000 && (firstShown < 0 || t.elapsed() - firstShown < seconds * 1000)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    char buf[4096];
    for (ssize_t n; (n = ::read(timesIn, buf, sizeof buf)) > 0;) pending.append(buf, n);
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
      int number = 0;
      long long ns = 0;
      if (std::sscanf(pending.c_str(), "%d %lld", &number, &ns) == 2) captured[number] = ns;
    }
    QWidget* w = TheVideoReceiver().VideoWindow();
    if (!w || !w->isVisible()) continue;
    const std::int64_t seen = nowNs();
    const int number = shownNumber(w->grab().toImage());
    const auto it = captured.find(number);
    // A misread block gives a number never captured or one gone by: both are left out.
    if (number <= last || it == captured.end()) {
      QThread::usleep(500);
      continue;
    }
    last = number;
    if (firstShown < 0) firstShown = t.elapsed();
    latencies.push_back((seen - it->second) / 1e6);
  }
  report(latencies, static_cast<int>(captured.size()));
  ResetClientState();
  return 0;
}

}  // namespace videolatency_bench

int main(int argc, char** argv) {
  using namespace videolatency_bench;
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int port[2], times[2];
  if (::pipe(port) != 0 || ::pipe2(times, O_NONBLOCK) != 0) return 1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(port[1]);
    ::close(times[0]);
    ::fcntl(times[1], F_SETFL, 0);
    ::_exit(sender(port[0], times[1], argc, argv));
  }
  ::close(port[0]);
  ::close(times[1]);
  const int rc = receiver(port[1], times[0], seconds, argc, argv);
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  return rc;
}
