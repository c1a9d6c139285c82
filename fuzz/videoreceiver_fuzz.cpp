// What a call's peer sends as video, as the receiving side takes it during a call: packets
// laid out as frames of [index byte][length, u16][packet] (fuzzsupport.h), the index byte
// unused. Whatever comes, the player is opened only at sizes it can take, and the shared
// frame buffer never holds more than it has room for.
#include <unistd.h>

#include "client/calls/peersession.h"
#include "client/video/videoreceiver.h"
#include "fuzz/fuzzsupport.h"
#include "platform/media/videoformat.h"

namespace {

class RecordingPlayer : public VideoPlayer {
 public:
  int Open(QWidget*, const QString&, int w, int h) override {
    FUZZ_CHECK(media::ValidVideoSize(w, h));
    return 0;
  }
  void Close() override {}
  QWidget* FindVideoWindow(QWidget*) override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  fuzz::StartQt();
  static RecordingPlayer player;
  static VideoState state;
  static VideoReceiver receiver(state, QStringLiteral("%1fz").arg(getpid()));
  static const bool ready = [] {
    setVideoPlayer(&player);
    receiver.CreateBuffer();
    return true;
  }();
  (void)ready;
  PeerState.inCall = true;
  receiver.Buffer()->Reset();
  fuzz::ForEachFrame(data, size, [&](std::uint8_t, const QByteArray& body) {
    receiver.PeerVideoReceived({2, body.constData(), static_cast<std::size_t>(body.size())});
    FUZZ_CHECK(receiver.Buffer() && receiver.Buffer()->Count() <= media::kMemBufCapacity);
    FUZZ_CHECK(state.receiverMode >= 0 && state.receiverMode <= 5);
  });
  return 0;
}
