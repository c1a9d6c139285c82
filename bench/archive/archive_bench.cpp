// The setup as a user gets it (build/dist/setup, made by the distributables target): its size,
// what it installs, and the times of an unattended install and uninstall in a scratch home,
// printed beside the figures of the setup that shipped its debugging information.
//
// Then extracting the setup's main archive (build/dist/files.1, made by the distributables target;
// without it the stage is packed first at the setup's level) through the archive component,
// against zlib's inflate alone over the same streams, and inflate with plain writes of the
// same files. The component's share is the difference.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "setup/archive/distributables.h"
#include "setup/archive/ysflcompress.h"

namespace {

struct Archive {
  QTemporaryDir dir;
  QString file;
  QStringList paths;
  QList<QByteArray> streams;
  QList<quint32> sizes;
};

Archive& TheArchive() {
  static Archive* a = [] {
    auto* a = new Archive;
    a->file = QStringLiteral(TOLBRIN_BINARY_DIR "/dist/files.1");
    if (!QFile::exists(a->file)) {
      std::fprintf(stderr, "archive_bench: no %s, packing the stage (level 9)\n",
                   qPrintable(a->file));
      a->file = a->dir.filePath(QStringLiteral("files.1"));
      const QString previous = QDir::currentPath();
      QDir::setCurrent(QStringLiteral(TOLBRIN_STAGE_DIR));
      TYsflCompress pack;
      pack.SetCompressedFile(a->file);
      pack.SetFilesToProcess(StageFiles(QStringLiteral("."), {"database", "standin"}));
      pack.Add(TlzhCommand::lzcOverwrite);
      QDir::setCurrent(previous);
    }
    TYsflCompress read;
    read.SetCompressedFile(a->file);
    read.ReadInformation();
    QFile f(a->file);
    f.open(QIODevice::ReadOnly);
    for (int i = 0; i < read.Headers().Count(); ++i) {
      const TFileHeader& h = read.Headers().Item(i);
      a->paths.append(h.PathText());
      f.seek(h.DataStart);
      a->streams.append(f.read(h.LastByte - h.DataStart + 1));
      a->sizes.append(h.UnpackedSize);
    }
    return a;
  }();
  return *a;
}

qint64 TotalSize() {
  qint64 n = 0;
  for (quint32 s : TheArchive().sizes) n += s;
  return n;
}

void BM_ExtractThroughTheComponent(benchmark::State& state) {
  Archive& a = TheArchive();
  for (auto _ : state) {
    QTemporaryDir out;
    TYsflCompress x;
    x.SetCompressedFile(a.file);
    x.ExtractDirectory = out.path();
    x.SetFilesToProcess(a.paths);
    x.Extract();
  }
  state.SetBytesProcessed(state.iterations() * TotalSize());
}
BENCHMARK(BM_ExtractThroughTheComponent)->Unit(benchmark::kMillisecond)->MinTime(3);

// inflate of every stream into one 4096-byte buffer, nothing written.
void BM_InflateAlone(benchmark::State& state) {
  Archive& a = TheArchive();
  char buf[4096];
  for (auto _ : state) {
    for (const QByteArray& s : a.streams) {
      z_stream zs{};
      inflateInit(&zs);
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.constData()));
      zs.avail_in = static_cast<uInt>(s.size());
      int r = Z_OK;
      while (r == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        r = inflate(&zs, Z_NO_FLUSH);
      }
      inflateEnd(&zs);
      benchmark::DoNotOptimize(buf);
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalSize());
}
BENCHMARK(BM_InflateAlone)->Unit(benchmark::kMillisecond)->MinTime(3);

// inflate with a plain write of each file, the least an extraction has to do.
void BM_InflateAndWrite(benchmark::State& state) {
  Archive& a = TheArchive();
  char buf[4096];
  for (auto _ : state) {
    QTemporaryDir out;
    for (int i = 0; i < a.streams.size(); ++i) {
      QFile f(out.filePath(QString::number(i)));
      f.open(QIODevice::WriteOnly);
      const QByteArray& s = a.streams.at(i);
      z_stream zs{};
      inflateInit(&zs);
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.constData()));
      zs.avail_in = static_cast<uInt>(s.size());
      int r = Z_OK;
      while (r == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        r = inflate(&zs, Z_NO_FLUSH);
        f.write(buf, static_cast<qint64>(sizeof buf - zs.avail_out));
      }
      inflateEnd(&zs);
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalSize());
}
BENCHMARK(BM_InflateAndWrite)->Unit(benchmark::kMillisecond)->MinTime(3);

qint64 FolderSize(const QString& folder) {
  qint64 n = 0;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) n += QFileInfo(it.next()).size();
  return n;
}

// Seconds of one run of `command` with a scratch home; negative when it failed.
double TimedRun(const QString& home, const QStringList& command) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", home + "/.config");
  env.insert("XDG_DATA_HOME", home + "/.local/share");
  env.insert("TMPDIR", home + "/tmp");
  env.remove("TOLBRIN_REGISTRY_DIR");
  env.remove("DISPLAY");
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);  // read by nobody: only the time counts
  QElapsedTimer t;
  t.start();
  p.start(command.first(), command.mid(1));
  if (!p.waitForFinished(300000) || p.exitCode() != 0) return -1;
  return t.nsecsElapsed() / 1e9;
}

void PrintSetupFigures() {
  const QString setup = QStringLiteral(TOLBRIN_BINARY_DIR "/dist/setup");
  if (!QFile::exists(setup)) {
    std::printf("no %s: cmake --build build --target distributables\n", qPrintable(setup));
    return;
  }
  constexpr int kRuns = 5;
  QList<double> installs, uninstalls;
  qint64 installed = 0;
  for (int i = 0; i < kRuns; ++i) {
    QTemporaryDir home;
    QDir().mkpath(home.filePath("tmp"));
    const QString folder = home.filePath(".local/share/Varnel");
    installs.append(TimedRun(home.path(), {setup, "--unattended"}));
    installed = FolderSize(folder);
    uninstalls.append(
        TimedRun(home.path(), {folder + "/Uninstall/uninstall", "--unattended", "Varnel"}));
  }
  std::sort(installs.begin(), installs.end());
  std::sort(uninstalls.begin(), uninstalls.end());
  const double mb = 1e6;
  std::printf("%-30s %10s %10s\n", "", "now", "before");
  std::printf("%-30s %8.1f MB %7.1f MB\n", "setup", QFileInfo(setup).size() / mb, 64.3);
  std::printf("%-30s %8.1f MB %7.1f MB\n", "installed", installed / mb, 106.0);
  std::printf("%-30s %9.2f s %8.2f s\n", "install, unattended (median)", installs.at(kRuns / 2),
              1.28);
  std::printf("%-30s %9.2f s %8.2f s\n", "uninstall, unattended (median)", uninstalls.at(kRuns / 2), 0.23);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  PrintSetupFigures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
