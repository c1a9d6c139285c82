// One client of a call, for the two-process speech test: the client's own call code on a peer
// session over loopback, with the sound devices of the test run's sound daemon
// (scripts/with-sound.sh) chosen as an account's options choose them.
//
//   audiopeer hear           hosts the call; its speakers are "tolbrin_speakers" (whose
//                            recording is "tolbrin_mic"), its microphone "tolbrin_quiet_in",
//                            which hears only the other side's speakers;
//   audiopeer speak <port>   dials the host on <port>; its microphone is "tolbrin_line_in"
//                            (it hears what is played into "tolbrin_line"), its speakers
//                            "tolbrin_quiet".
//
// The host prints "port <n>" once it listens. Each prints "ready <input> <output>" (the
// indexes its call opened) once the call is up with both devices open. Both serve until
// their standard input ends (at most 60 s).
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/audio/callaudio.h"
#include "client/calls/peerhandover.h"
#include "client/calls/peersession.h"
#include "client/seam/features.h"
#include "client/session/accountoptions.h"
#include "client/video/videostate.h"
#include "platform/media/wavedevices.h"
#include "platform/win/messages.h"
#include "tests/client/calls/helper/childsession.h"
#include "tests/client/calls/helper/parentwatch.h"

namespace audiopeer_cpp {

bool deviceOpen(const media::WaveIn* in, const media::WaveOut* out) {
  return in && in->IsOpen() && out && out->IsOpen();
}

}  // namespace audiopeer_cpp

using namespace audiopeer_cpp;

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const bool hear = std::strcmp(argv[1], "hear") == 0;
  if (!hear && argc < 3) return 2;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  unsetenv("TOLBRIN_TEST_CAMERA");
  QApplication app(argc, argv);
  Features();
  HandOverWindow window;

  // The account's choices; the call's start finds them among the devices there are.
  const QStringList inputs = media::soundSystem().Inputs();
  const QStringList outputs = media::soundSystem().Outputs();
  CurrentOptions.aInDevice =
      static_cast<int>(inputs.indexOf(hear ? "tolbrin_quiet_in" : "tolbrin_line_in"));
  CurrentOptions.aOutDevice =
      static_cast<int>(outputs.indexOf(hear ? "tolbrin_speakers" : "tolbrin_quiet"));
  if (CurrentOptions.aInDevice < 0 || CurrentOptions.aOutDevice < 0) return 3;
  Video.vDevice = -1;  // speech only

  if (!OpenChildSession(hear ? "10001" : "10002", hear ? "10002" : "10001", &window))
    return 1;

  QTimer tick;
  bool ready = false;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (!hear) ConnectFoundHost();
    if (ready || PeerPlayerCount() < 2) return;
    if (!deviceOpen(TheCallAudio().WaveIn(), TheCallAudio().WaveOut())) return;
    ready = true;
    std::printf("ready %d %d\n", Video.aInDevice, Video.aOutDevice);
    std::fflush(stdout);
  });
  if (hear) {
    if (HostPeerSession(0) != peer::kOk) return 1;
    std::printf("port %u\n", CurrentPeerChannel()->Session().LocalPort());
    std::fflush(stdout);
  } else if (FindPeerHost(QStringLiteral("127.0.0.1"), QString::fromLocal8Bit(argv[2]), 0) < 0) {
    return 1;
  }
  tick.start(50);

  const int rc = RunUntilTheParentLetsGo(app);
  ResetClientState();
  return rc;
}
