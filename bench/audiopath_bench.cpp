// The call's speech path. CPU time per 10 ms frame of bcg729 alone (encode and decode), and
// of the whole path as a block takes it: a captured 4800-byte block cut into chunks, the
// speech detector, encode, the speech packet built and read as the peer's, decode into the
// playback buffer and the hand-over to the output. The difference is what our layers add.
//
// Then, when a sound server with the test devices of scripts/with-sound.sh answers, the
// mouth-to-ear latency on loopback: a click played into the line that one side's microphone
// hears, found in that microphone's blocks and in the recording of the other side's
// speakers. Run: scripts/with-sound.sh build/bench/audiopath_bench
//
// The first click after the devices open is slow in the sound server itself: its hop from the
// line to the microphone takes 500 to 760 ms, where every later click takes 2 to 15 ms (and
// its 4800-byte block comes whole at once, so that its wait reads 300 ms). That is the
// server's start-up on sinks that streams were just connected to, before it has lowered
// their latency to what the streams ask; our layers are not in it. A single click measured
// right after the open reads about 700 ms for that reason; the median of the clicks leaves it
// out, and the per-click lines show it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "client/audio/audioreceiver.h"
#include "client/audio/audiosender.h"
#include "client/audio/audiotransport.h"
#include "client/audio/speechpacket.h"
#include "client/calls/peerhandover.h"
#include "client/calls/peerpacket.h"
#include "outside/audio/audio.h"
#include "platform/media/fakewavedevices.h"
#include "platform/media/pulsesound.h"
#include "tests/client/audio/looptransport.h"
#include "tests/outside/audio/speechsignal.h"

namespace {

using looptransport::Loop;

void BM_Bcg729Alone(benchmark::State& state) {
  InitDecoder();
  InitEncoder();
  const auto pcm = speechsignal::ToBytes(speechsignal::VowelSweep(8000));
  std::uint8_t frame[kSpeechFrameBytes], out[kSpeechChunkBytes];
  std::size_t at = 0;
  for (auto _ : state) {
    Encode(pcm.data() + at, frame);
    Decode(frame, out);
    benchmark::DoNotOptimize(out);
    at = (at + kSpeechChunkBytes) % (pcm.size() - kSpeechChunkBytes);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("per 10 ms frame");
}
BENCHMARK(BM_Bcg729Alone)->Unit(benchmark::kMicrosecond);

void BM_WholePathPerFrame(benchmark::State& state) {
  InitDecoder();
  InitEncoder();
  const auto pcm = speechsignal::ToBytes(speechsignal::VowelSweep(8000 * 3));
  media::FakeWaveOut out;
  out.Open();
  AudioReceiver& rx = TheAudioReceiver();
  out.SetOnDone([&rx] { rx.ACMWaveOut1Done(); });
  rx.SetOutput(&out);
  rx.StartCall();
  rx.janTracker1ChangedValue(0);
  rx.EndCall();
  PeerPackets().SetAudio(SpeechPacketReceived);
  Loop loop;
  AudioSender sender(loop);
  std::size_t at = 0;
  for (auto _ : state) {
    sender.ACMWaveIN1Data(pcm.data() + at, media::kWaveInBlockBytes);
    while (out.FinishOne()) {
    }
    out.played.clear();
    at = (at + media::kWaveInBlockBytes) % (pcm.size() - media::kWaveInBlockBytes);
  }
  state.SetItemsProcessed(state.iterations() * AudioSender::kChunksPerBlock);
  state.counters["us_per_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations() * AudioSender::kChunksPerBlock),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
  state.SetLabel("a 4800-byte block = 30 frames");
  rx.SetOutput(nullptr);
  rx.EndCall();
}
BENCHMARK(BM_WholePathPerFrame)->Unit(benchmark::kMicrosecond);

// G.729's look-ahead and filters put its output 40 samples behind its input (the codec's
// round-trip test finds the same lag).
constexpr double kCodecDelayMs = 5.0;

// Where a click (a 20 ms burst of 1 kHz) starts in `s`, or -1.
int ClickAt(const std::uint8_t* d, int n) {
  const auto s = speechsignal::ToSamples(d, n);
  for (int i = 0; i < static_cast<int>(s.size()); ++i)
    if (std::abs(s[i]) > 3000) return i;
  return -1;
}

void MouthToEar() {
  if (!media::SoundServerReachable()) {
    std::printf("mouth-to-ear: no sound server (run under scripts/with-sound.sh)\n");
    return;
  }
  media::PulseSoundSystem sound;
  const QStringList in = sound.Inputs(), outs = sound.Outputs();
  const int line = int(outs.indexOf("tolbrin_line")), lineIn = int(in.indexOf("tolbrin_line_in"));
  const int speakers = int(outs.indexOf("tolbrin_speakers")), mic = int(in.indexOf("tolbrin_mic"));
  if (line < 0 || lineIn < 0 || speakers < 0 || mic < 0) {
    std::printf("mouth-to-ear: the server lacks the devices of scripts/with-sound.sh\n");
    return;
  }
  QElapsedTimer clock;
  clock.start();
  auto msNow = [&] { return clock.nsecsElapsed() / 1e6; };

  auto speakersOut = sound.NewWaveOut();
  speakersOut->SetDevice(speakers);
  AudioReceiver& rx = TheAudioReceiver();
  speakersOut->SetOnDone([&rx] { rx.ACMWaveOut1Done(); });
  speakersOut->Open();
  rx.SetOutput(speakersOut.get());
  rx.StartCall();
  Loop loop;
  AudioSender sender(loop);
  double heardAtMic = -1, blockWait = 0, chunkPhase = 0, heardAtSpeakers = -1;
  auto micIn = sound.NewWaveIn();
  micIn->SetDevice(lineIn);
  micIn->SetOnData([&](const std::uint8_t* d, int n) {
    const int at = ClickAt(d, n);
    if (at >= 0 && heardAtMic < 0) {
      // The block ends now; the click began (n/2 - at) samples before its end.
      blockWait = (n / 2 - at) / 8.0;
      // Silence before the click is not sent: its packet starts with the click's chunk, so
      // the click plays this far into the packet.
      chunkPhase = (at % kSpeechChunkSamples) / 8.0;
      heardAtMic = msNow() - blockWait;
    }
    sender.ACMWaveIN1Data(d, n);
  });
  auto recorder = sound.NewWaveIn();
  recorder->SetDevice(mic);
  recorder->SetOnData([&](const std::uint8_t* d, int n) {
    const int at = ClickAt(d, n);
    if (at >= 0 && heardAtSpeakers < 0) heardAtSpeakers = msNow() - (n / 2 - at) / 8.0;
  });
  auto lineOut = sound.NewWaveOut();
  lineOut->SetDevice(line);
  micIn->Open();
  recorder->Open();
  lineOut->Open();

  std::vector<double> hop, total, ours, waits, phases;
  for (int round = 0; round < 9; ++round) {
    heardAtMic = heardAtSpeakers = -1;
    // Half a second of quiet: the receiver's queue runs dry and its delay holds again.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 700) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::vector<std::int16_t> click(160);
    for (int i = 0; i < 160; ++i)
      click[i] = static_cast<std::int16_t>(9000 * std::sin(i * 0.785398));
    const auto bytes = speechsignal::ToBytes(click);
    const double spoken = msNow();
    lineOut->PlayBack(bytes.data(), static_cast<int>(bytes.size()));
    wait.restart();
    while (heardAtSpeakers < 0 && wait.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (heardAtMic < 0 || heardAtSpeakers < 0) continue;
    const double lineHop = heardAtMic - spoken;  // one play and record through the server
    hop.push_back(lineHop);
    total.push_back(heardAtSpeakers - spoken);
    waits.push_back(blockWait);
    phases.push_back(chunkPhase);
    // From the microphone to the speakers' recording: the block's own wait, the click's place
    // in its chunk, the codec's delay, one more hop like the line's, and our layers.
    ours.push_back(heardAtSpeakers - heardAtMic - blockWait - chunkPhase - kCodecDelayMs - lineHop);
  }
  micIn->Close();
  recorder->Close();
  lineOut->Close();
  speakersOut->Close();
  rx.SetOutput(nullptr);
  rx.EndCall();
  if (total.empty()) {
    std::printf("mouth-to-ear: the click was not found\n");
    return;
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  // Every click on its own: one far off the others shows which part it came from.
  std::printf("mouth-to-ear per click (total = block wait + hops + ours + ...):\n");
  for (std::size_t i = 0; i < total.size(); ++i)
    std::printf("  click %zu: total %6.1f ms, block wait %6.1f, hop %5.1f, ours %6.1f\n", i + 1,
                total[i], waits[i], hop[i], ours[i]);
  if (hop.size() > 2 && hop[0] > 10 * median(hop) && hop[0] > 100)
    std::printf(
        "  (click 1 waited %.0f ms in the sound server's start-up on the fresh streams, "
        "not in our layers; the median leaves it out)\n",
        hop[0] - median(hop));
  std::printf(
      "mouth-to-ear on loopback, median of %zu clicks:\n"
      "  click to the other side's speakers  %7.1f ms\n"
      "  one hop through the sound server    %7.1f ms (played into the line, recorded)\n"
      "  wait for the 4800-byte block to fill %6.1f ms (of at most 300)\n"
      "  the click's place in its 10 ms chunk %6.1f ms\n"
      "  the codec's own delay (40 samples)  %7.1f ms\n"
      "  start-up delay                      %7d ms (a 300 ms packet passes it at once)\n"
      "  our layers (the rest)               %7.1f ms\n",
      total.size(), median(total), median(hop), median(waits), median(phases), kCodecDelayMs,
      AudioReceiver::kDefaultDelay, median(ours));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  MouthToEar();
  return 0;
}
