// One client of a video call, for the two-process video test: the client's own call code on
// a peer session over loopback.
//
//   videopeer show <picture.png>   hosts the call without a camera, shows the partner's video
//                                  on the X display and, once frames arrive, saves what the
//                                  screen shows of the video window to <picture.png> again and
//                                  again, printing "shot <frames received>" after each;
//   videopeer send <port>          dials the host on <port> and sends the synthetic camera.
//
// The host prints "port <n>" once it listens. Both serve until their standard input ends
// (at most 60 s).
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/calls/peerhandover.h"
#include "client/calls/peersession.h"
#include "client/seam/features.h"
#include "client/video/mediadevicelist.h"
#include "client/video/videopanels.h"
#include "client/video/videoreceiver.h"
#include "client/video/videostate.h"
#include "tests/client/calls/helper/childsession.h"
#include "tests/client/calls/helper/parentwatch.h"

namespace videopeer_cpp {

int framesReceived() {
  std::lock_guard lock(Video.statsLock);
  return static_cast<int>(Video.stats.framesReceived);
}

// What the screen shows where the video window is, written whole or not at all.
void saveShot(const QString& path) {
  QWidget* w = TheVideoReceiver().VideoWindow();
  if (!w || !w->isVisible()) return;
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  const QPixmap shot =
      QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), w->width(), w->height());
  const QString part = path + QStringLiteral(".part.png");
  if (!shot.save(part) || !QFile::rename(part, path)) {
    QFile::remove(path);
    if (!QFile::rename(part, path)) return;
  }
  std::printf("shot %d\n", framesReceived());
  std::fflush(stdout);
}

}  // namespace videopeer_cpp

using namespace videopeer_cpp;

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const bool show = std::strcmp(argv[1], "show") == 0;
  // The host shows its picture on the real display; the sender needs none.
  setenv("QT_QPA_PLATFORM", show ? "xcb" : "offscreen", 1);
  setenv("TOLBRIN_TEST_CAMERA", "1", 1);
  QApplication app(argc, argv);
  Features();
  HandOverWindow window;

  Video.vDevice = show ? -1 : 0;
  Video.captureWidth = 320;
  Video.captureHeight = 240;
  EnumerateMediaDevices(false);
  TheVideoReceiver().CreateBuffer();

  if (!OpenChildSession(show ? "10001" : "10002", show ? "10002" : "10001", &window))
    return 1;

  QTimer tick;
  if (show) {
    if (HostPeerSession(0) != peer::kOk) return 1;
    std::printf("port %u\n", CurrentPeerChannel()->Session().LocalPort());
    std::fflush(stdout);
    const QString picture = QString::fromLocal8Bit(argv[2]);
    QObject::connect(&tick, &QTimer::timeout, [picture] {
      if (framesReceived() > 0) saveShot(picture);
    });
    tick.start(300);
  } else {
    if (FindPeerHost(QStringLiteral("127.0.0.1"), QString::fromLocal8Bit(argv[2]), 0) < 0) return 1;
    // The search's answer comes on the session's thread: connect once it is there.
    QObject::connect(&tick, &QTimer::timeout, [&tick] {
      ConnectFoundHost();
      if (PeerPlayerCount() >= 2) tick.stop();
    });
    tick.start(50);
  }

  const int rc = RunUntilTheParentLetsGo(app);
  ResetClientState();
  return rc;
}
