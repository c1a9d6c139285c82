#pragma once
// The main() of a benchmark program that only runs the benchmarks it registered: the
// application the code under measure needs, then Google Benchmark's own run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdlib>

namespace benchmain {

template <class App>
int Run(int argc, char** argv) {
  App app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchmain

// For code without windows.
inline int RunBenchmarks(int argc, char** argv) {
  return benchmain::Run<QCoreApplication>(argc, argv);
}

// For code with windows: on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
inline int RunWidgetBenchmarks(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return benchmain::Run<QApplication>(argc, argv);
}
