#pragma once
// The moments the call partner's first picture reached the screen, for the benchmark of a
// call's start (bench/callmedia): the player's first announcement after the watch was armed
// (it announces its first decoded picture) and the first paint of its video window after
// that. CLOCK_MONOTONIC nanoseconds, which every process on the machine reads alike, so that
// a program outside can set them against its own moments.
//
// Armed, it looks at the type of every event the application delivers until the paint is
// seen, and then stops looking; it never consumes or changes an event.
#include <QObject>
#include <cstdint>

class QEvent;

namespace testdriver {

class PictureWatch : public QObject {
 public:
  struct Moments {
    std::int64_t armed = 0;
    std::int64_t decoded = 0;  // 0 until seen
    std::int64_t shown = 0;
  };

  static PictureWatch& Instance();
  // Forgets what was seen and watches from now on.
  Moments Arm();
  Moments Seen() const { return seen_; }

  static std::int64_t NowNs();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Moments seen_;
  bool watching_ = false;
};

}  // namespace testdriver
