// How long a whole call takes from B's answer to its first picture and its first sound at A:
// two real tolbi processes against the stand-in server on loopback, B's synthetic camera and
// B's microphone fed with speech, A's screen and A's speakers watched. Each call: both log
// in, pick their sound devices in the device wizard, A calls B, B says yes at the question,
// and the clock runs from B's answer
//   - to the first paint of the player's video window on A's remote-video panel after the
//     player announced its first decoded picture (both moments taken inside A by its test
//     driver, picturewatch.h; the bench only polls for them, which does not move them);
//   - to the first loud sample at A's speakers (the monitor of the sound daemon's sink,
//     recorded here in 10 ms blocks).
// B's answer is the moment the driver's answer to the click comes back (the click runs from
// B's event loop right after). All moments are CLOCK_MONOTONIC, which the processes share.
// Each call is bounded in time; a call that fails to start is counted and left out. Prints
// the figures and the machine's load; asserts nothing.
//
// Run from the worktree, with the number of calls (5 unless given) as its one argument:
// clang-format off
//   xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/with-sound.sh build/bench/callmedia_bench 5
// clang-format on
//
// Without the sound daemon (no PULSE_SERVER) only the picture is measured.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <time.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "e2e/e2efixture.h"
#include "outside/audio/speechsignal.h"

namespace callmedia_bench {

constexpr int kMeasureMs = 20000;  // per call, from the answer
constexpr int kPollMs = 20;
constexpr int kBlockSamples = 80;  // 10 ms at 8 kHz
constexpr int kLoud = 1000;        // the daemon's sinks carry exact zeros when silent

std::int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

pa_simple* OpenStream(pa_stream_direction_t dir, const char* device, const pa_buffer_attr* attr) {
  const pa_sample_spec format{PA_SAMPLE_S16LE, 8000, 1};
  int error = 0;
  pa_simple* s = pa_simple_new(nullptr, "callmedia_bench", dir, device, "bench", &format, nullptr,
                               attr, &error);
  if (!s) std::fprintf(stderr, "cannot open %s: %s\n", device, pa_strerror(error));
  return s;
}

// Speaks a vowel sweep into the line B's microphone hears, again and again, and records A's
// speakers, keeping the moment of the first loud sample after each Arm.
class Sound {
 public:
  bool Start() {
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = kBlockSamples * 2;
    speaker_ = OpenStream(PA_STREAM_PLAYBACK, "tolbrin_line", nullptr);
    listener_ = OpenStream(PA_STREAM_RECORD, "tolbrin_speakers.monitor", &attr);
    if (!speaker_ || !listener_) return false;
    speak_ = std::thread([this] {
      const auto bytes = speechsignal::ToBytes(speechsignal::VowelSweep(8000));
      int error = 0;
      while (!stop_ && pa_simple_write(speaker_, bytes.data(), bytes.size(), &error) == 0) {
      }
    });
    listen_ = std::thread([this] {
      std::int16_t block[kBlockSamples];
      int error = 0;
      while (!stop_ && pa_simple_read(listener_, block, sizeof block, &error) == 0) {
        const std::int64_t now = NowNs();
        if (!armed_ || first_ != 0) continue;
        for (int i = 0; i < kBlockSamples; ++i)
          if (std::abs(block[i]) >= kLoud) {
            // The block's last sample came in just now; this one that much earlier.
            first_ = now - std::int64_t{kBlockSamples - i} * 1000000000 / 8000;
            break;
          }
      }
    });
    return true;
  }
  ~Sound() {
    stop_ = true;
    if (speak_.joinable()) speak_.join();
    if (listen_.joinable()) listen_.join();
    if (speaker_) pa_simple_free(speaker_);
    if (listener_) pa_simple_free(listener_);
  }
  void Arm() {
    first_ = 0;
    armed_ = true;
  }
  std::int64_t First() const { return first_; }

 private:
  pa_simple* speaker_ = nullptr;
  pa_simple* listener_ = nullptr;
  std::atomic<bool> stop_{false}, armed_{false};
  std::atomic<std::int64_t> first_{0};
  std::thread speak_, listen_;
};

struct Figures {
  double shownMs = -1, decodedMs = -1, soundMs = -1;
};

// One call between two fresh clients, through the end-to-end tests' fixture used outside the
// test runner.
class Call : public E2eTest {
 public:
  void TestBody() override {}

  std::optional<Figures> Run(Sound* sound) {
    const int partsBefore = Parts();
    SetUp();
    std::optional<Figures> f;
    if (Parts() == partsBefore) f = Measure(sound);
    if (Parts() != partsBefore) f.reset();
    TearDown();
    return f;
  }

 protected:
  bool UnderX() const override { return true; }

 private:
  // What the fixture reported so far (its failures and skips).
  static int Parts() {
    return ::testing::UnitTest::GetInstance()->ad_hoc_test_result().total_part_count();
  }
  static bool Ok(const ::testing::AssertionResult& r) {
    if (!r) std::fprintf(stderr, "call left out: %s\n", r.message());
    return static_cast<bool>(r);
  }

  std::optional<Figures> Measure(Sound* sound) {
    if (!Ok(LogIn(A(), kA, "tolbrin1")) || !Ok(LogIn(B(), kB, "tolbrin2")) ||
        !Ok(WaitShown(A(), ContactButton(kB))))
      return std::nullopt;
    // B speaks what the line carries and hears nothing back; A's speakers are recorded.
    if (sound && (!Ok(ChooseSound(A(), "tolbrin_quiet_in", "tolbrin_speakers")) ||
                  !Ok(ChooseSound(B(), "tolbrin_line_in", "tolbrin_quiet"))))
      return std::nullopt;
    Value(A(), Cmd("watch_picture"));
    if (sound) sound->Arm();

    // A: the contact's menu, "视频聊天". B: yes at the question.
    Value(A(), Cmd("click", {{"path", ContactButton(kB)}}));
    if (!Ok(WaitShown(A(), "TntForm1/TntPopupMenu5"))) return std::nullopt;
    Value(A(), Cmd("trigger", {{"path", "TntForm1/N32"}}));
    Value(A(), Cmd("key", {{"path", "TntForm1/TntPopupMenu5"}, {"key", "Escape"}}));
    if (!Ok(WaitShown(B(), "TntForm26", true, 30000))) return std::nullopt;
    Value(B(), Cmd("click", {{"path", "TntForm26/SpeedButton1"}}));
    const std::int64_t answered = NowNs();

    Figures f;
    auto ms = [answered](double ns) { return ns > 0 ? (ns - answered) / 1e6 : -1.0; };
    while ((NowNs() - answered) / 1000000 < kMeasureMs) {
      const QJsonObject m = Value(A(), Cmd("picture_moments")).toObject();
      f.shownMs = ms(m["shownNs"].toDouble());
      f.decodedMs = ms(m["decodedNs"].toDouble());
      if (sound) f.soundMs = ms(static_cast<double>(sound->First()));
      if (f.shownMs >= 0 && (!sound || f.soundMs >= 0)) break;
      QThread::msleep(kPollMs);
    }
    if (f.shownMs < 0) std::fprintf(stderr, "no picture at A within %d ms\n", kMeasureMs);
    if (sound && f.soundMs < 0) std::fprintf(stderr, "no sound at A within %d ms\n", kMeasureMs);

    // A hangs up; the call is over on both sides before the processes go.
    Value(A(), Cmd("click", {{"path", "TntForm25/TntSpeedButton7"}}));
    Ok(WaitShown(A(), "TntForm25", false));
    Ok(WaitShown(B(), "TntForm25", false));
    return f;
  }
};

void Report(const char* name, std::vector<double> ms, int calls) {
  if (ms.empty()) {
    std::printf("%-16s none of %d calls\n", name, calls);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-16s calls %zu/%d  median %7.1f ms  min %7.1f ms  max %7.1f ms\n", name, ms.size(),
              calls, ms[ms.size() / 2], ms.front(), ms.back());
}

QByteArray Load() {
  QFile f("/proc/loadavg");
  return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("?");
}

}  // namespace callmedia_bench

int main(int argc, char** argv) {
  using namespace callmedia_bench;
  QCoreApplication app(argc, argv);
  const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "no X server: run under xvfb-run (see the top of the source)\n");
    return 2;
  }
  qputenv("TOLBRIN_TEST_CAMERA", "1");
  std::optional<Sound> sound;
  if (!qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
    sound.emplace();
    if (!sound->Start()) return 2;
  } else {
    std::fprintf(stderr, "no sound daemon (run under scripts/with-sound.sh): picture only\n");
  }
  std::printf("B's answer to A's first picture and first sound, loopback, %d calls\n", calls);
  std::printf("load average at start: %s\n", Load().constData());
  std::vector<double> shown, decoded, heard;
  for (int i = 0; i < calls; ++i) {
    Call call;
    const std::optional<Figures> f = call.Run(sound ? &*sound : nullptr);
    if (!f) {
      std::printf("call %d: did not start\n", i + 1);
      continue;
    }
    std::printf("call %d: picture shown %.1f ms (decoded %.1f ms)  sound %.1f ms\n", i + 1,
                f->shownMs, f->decodedMs, f->soundMs);
    if (f->shownMs >= 0) shown.push_back(f->shownMs);
    if (f->decodedMs >= 0) decoded.push_back(f->decodedMs);
    if (f->soundMs >= 0) heard.push_back(f->soundMs);
  }
  Report("picture shown", shown, calls);
  Report("picture decoded", decoded, calls);
  if (sound) Report("first sound", heard, calls);
  std::printf("load average at end: %s\n", Load().constData());
  std::printf(
      "(moments inside A polled every %d ms, which does not move them; A's speakers "
      "recorded in %d ms blocks)\n",
      kPollMs, kBlockSamples * 1000 / 8000);
  return 0;
}
