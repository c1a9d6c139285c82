// What Qt's own catalogue costs at a Chinese start: loading qtbase_zh_CN from the program
// folder and putting it in force (once cold, as a start does, then warm), the memory the
// process has more afterwards, and what a file dialog's texts cost looked up through it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "client/l10n/qttranslations.h"
#include "client/store/programfolder.h"
#include "residentset.h"

namespace {

void BM_LoadCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(LoadQtTranslation(QStringLiteral("Chinese")));
    UnloadQtTranslation();
  }
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMicrosecond);

void BM_FileDialog(benchmark::State& state) {
  if (state.range(0)) LoadQtTranslation(QStringLiteral("Chinese"));
  for (auto _ : state) {
    QFileDialog d(nullptr, QStringLiteral("x"), QDir::tempPath());
    d.setOption(QFileDialog::DontUseNativeDialog);
    benchmark::DoNotOptimize(d.windowTitle());
  }
  UnloadQtTranslation();
  state.SetLabel(state.range(0) ? "in Chinese" : "in English");
}
BENCHMARK(BM_FileDialog)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // The program folder the build made (its translations/), or Qt's own folder if not given.
  SetProgramFolder(argc > 1 && argv[1][0] != '-' ? QString::fromLocal8Bit(argv[1])
                                                 : QStringLiteral(TOLBRIN_BENCH_STAGE_DIR));
  const long before = RssKb();
  QElapsedTimer cold;
  cold.start();
  const bool loaded = LoadQtTranslation(QStringLiteral("Chinese"));
  const qint64 coldUs = cold.nsecsElapsed() / 1000;
  const long after = RssKb();
  std::printf(
      "first load of qtbase_zh_CN: %s, %lld us, resident memory %ld kB -> %ld kB (%+ld kB)\n",
      loaded ? "loaded" : "NOT LOADED", static_cast<long long>(coldUs), before, after,
      after - before);
  UnloadQtTranslation();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return loaded ? 0 : 1;
}
