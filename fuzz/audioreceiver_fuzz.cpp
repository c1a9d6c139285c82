// What a call's peer sends as speech, as the receiving side takes it, mixed with the events
// of the output and the playback timer: frames of [action byte][length, u16][body]
// (fuzzsupport.h). Action % 4: 0 a speech packet (the body, header included), 1 the output
// finishes a block, 2 the playback timer fires, 3 the delay is set from the body's first two
// bytes. Whatever comes, the fill stays within the buffer, no block handed over is longer
// than it, and the blocks counted are those not yet finished.
#include "client/audio/audioreceiver.h"
#include "client/audio/speechpacket.h"
#include "client/calls/peerhandover.h"
#include "fuzz/fuzzsupport.h"
#include "platform/media/fakewavedevices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  fuzz::StartQt();
  static media::FakeWaveOut out;
  AudioReceiver& rx = TheAudioReceiver();
  static const bool ready = [&rx] {
    out.Open();
    out.SetOnDone([&rx] { rx.ACMWaveOut1Done(); });
    rx.SetOutput(&out);
    return true;
  }();
  (void)ready;
  rx.StartCall();
  out.played.clear();
  fuzz::ForEachFrame(data, size, [&](std::uint8_t action, const QByteArray& body) {
    switch (action % 4) {
      case 0:
        SpeechPacketReceived({2, body.constData(), static_cast<std::size_t>(body.size())});
        break;
      case 1:
        out.FinishOne();
        break;
      case 2:
        rx.Timer1Timer();
        break;
      default:
        if (body.size() >= 2)
          rx.janTracker1ChangedValue(static_cast<std::uint8_t>(body[0]) |
                                     (static_cast<std::uint8_t>(body[1]) << 8));
        break;
    }
    FUZZ_CHECK(rx.Fill() >= 0 && rx.Fill() <= AudioReceiver::kBufferBytes);
    FUZZ_CHECK(rx.BlocksQueued() == out.pending);
    FUZZ_CHECK(out.played.isEmpty() || out.played.back().size() <= AudioReceiver::kBufferBytes);
    if (out.played.size() > 64) out.played.clear();
  });
  rx.EndCall();
  out.Close();
  out.Open();
  return 0;
}
