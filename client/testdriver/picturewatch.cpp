#include "client/testdriver/picturewatch.h"

#include <time.h>

#include <QCoreApplication>
#include <QEvent>

#include "platform/win/messages.h"

namespace testdriver {

namespace picturewatch {
// The player's video window, by the name it gives it.
constexpr char kVideoWindow[] = "ActiveMovieWindow";
}  // namespace picturewatch

PictureWatch& PictureWatch::Instance() {
  static PictureWatch w;
  return w;
}

std::int64_t PictureWatch::NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

PictureWatch::Moments PictureWatch::Arm() {
  seen_ = Moments{};
  seen_.armed = NowNs();
  if (!watching_) QCoreApplication::instance()->installEventFilter(this);
  watching_ = true;
  return seen_;
}

bool PictureWatch::eventFilter(QObject* watched, QEvent* event) {
  const auto type = static_cast<unsigned>(event->type());
  if (seen_.decoded == 0) {
    if (type == win::WM_PLAYER_GRAPH_EVENT) seen_.decoded = NowNs();
  } else if (event->type() == QEvent::Paint &&
             watched->objectName() == QLatin1String(picturewatch::kVideoWindow)) {
    // The paint the player asked for with its first picture: it comes after the announcement,
    // which the player sends first.
    seen_.shown = NowNs();
    QCoreApplication::instance()->removeEventFilter(this);
    watching_ = false;
  }
  return false;
}

}  // namespace testdriver
