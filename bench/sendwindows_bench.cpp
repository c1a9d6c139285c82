// The memory of a client that opens and closes send windows, as one does for every message
// it writes: the resident set after 100 windows were opened, painted, closed and freed, and
// after 10,000. What a window makes for itself goes with it, so the two figures should stay
// within a few MB of each other; a growth between them is memory that closed windows leave
// behind (pictures of their own kept in Qt's pixmap cache, say).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "client/chat/chatwindows.h"
#include "client/chat/sendwindow.h"
#include "client/seam/features.h"
#include "client/store/programfolder.h"
#include "residentset.h"
#include "benchmain.h"

namespace {

constexpr std::int32_t kFriend = 10002;

// A program folder with the shipped emoticons, which the emoticon button shows.
void CopyEmoticons(const QString& to) {
  const QDir from(QStringLiteral(TOLBRIN_SOURCE_DIR "/data/emoticons"));
  QDir(to).mkpath(QStringLiteral("emoticons"));
  for (const QString& name : from.entryList(QDir::Files))
    QFile::copy(from.filePath(name), to + QStringLiteral("/emoticons/") + name);
}

// Opens, paints, closes and frees one send window.
bool OpenAndClose() {
  MessageWindowsImpl().OpenChatWindow(kFriend, QStringLiteral("friend"), 0);
  TTntForm14* w = SendWindows().Find(kFriend);
  if (!w) return false;
  // Painted as the user sees it: the format row's pictures are drawn.
  (void)w->grab();
  w->TntButton3Click();
  // What the event loop would do between two messages: the window's posted events delivered
  // (left alone they pile up in the application's queue) and the window freed.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return SendWindows().Find(kFriend) == nullptr;
}

void BM_OpenAndClose10000SendWindows(benchmark::State& state) {
  QTemporaryDir dir;
  for (auto _ : state) {
    ResetClientState();
    CopyEmoticons(dir.path());
    SetProgramFolder(dir.path());
    long after100 = 0;
    for (int i = 1; i <= 10000; ++i) {
      if (!OpenAndClose()) {
        state.SkipWithError("a send window did not open or did not go");
        break;
      }
      if (i == 100) after100 = RssKb();
    }
    const long after10000 = RssKb();
    state.counters["rss_after_100_KB"] = static_cast<double>(after100);
    state.counters["rss_after_10000_KB"] = static_cast<double>(after10000);
    state.counters["growth_KB"] = static_cast<double>(after10000 - after100);
    ResetClientState();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_OpenAndClose10000SendWindows)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
