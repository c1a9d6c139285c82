// Cutting and dispatching a stream of small server frames (presence and keep-alive) through
// the reader, without windows: frames per second.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "client/frames/framedispatcher.h"
#include "client/mainwindow/mainwindowactions.h"
#include "client/frames/sessionreplies.h"
#include "benchmain.h"

namespace {

constexpr int kFrames = 1000000;

// Presence and keep-alive frames in turn, each with a 4-byte body.
const QByteArray& Stream() {
  static const QByteArray bytes = [] {
    QByteArray out;
    out.reserve(kFrames * 7);
    const QByteArray online = BuildServerFrame(FrameOnline, QByteArray("\x11\x27\0\0", 4));
    const QByteArray keepAlive = BuildServerFrame(FrameKeepAlive, QByteArray("\x40\0\0\0", 4));
    for (int i = 0; i < kFrames; ++i) out += (i % 2) ? keepAlive : online;
    return out;
  }();
  return bytes;
}

void Run(benchmark::State& state, FrameDispatcher& reader) {
  const QByteArray& bytes = Stream();
  for (auto _ : state) {
    // Network-sized reads, as the socket hands them over.
    for (qsizetype pos = 0; pos < bytes.size(); pos += 1460)
      reader.Feed(bytes.constData() + pos, qMin<qsizetype>(1460, bytes.size() - pos));
  }
  state.counters["frames/s"] =
      benchmark::Counter(double(kFrames) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CutFrames(benchmark::State& state) {
  ReceiveBuffer buffer;
  quint64 sum = 0;
  FrameDispatcher reader(buffer, {[&](const FrameView& f) { sum += f.code; }, {}, {}, {}});
  Run(state, reader);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CutFrames)->Unit(benchmark::kMillisecond);

void BM_CutAndDispatchFrames(benchmark::State& state) {
  ReceiveBuffer buffer;
  MainWindowActions actions;  // no windows exist: the window steps do nothing
  SessionReplies replies(actions);
  FrameDispatcher reader(buffer, {[&](const FrameView& f) { replies.Dispatch(f); }, {}, {}, {}});
  Run(state, reader);
}
BENCHMARK(BM_CutAndDispatchFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
