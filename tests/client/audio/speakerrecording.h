#pragma once
// What the sound tests of a call's speech share: the recording of a sound input kept whole,
// a file spoken into an output, and how much of the spoken file the recording holds.
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/media/wavedevices.h"
#include "tests/outside/audio/speechsignal.h"

namespace speakerrecording {

// The device a name stands for, among `names`; -1 when there is none.
inline int DeviceIndex(const QStringList& names, const char* name) {
  return static_cast<int>(names.indexOf(QString::fromLatin1(name)));
}

// Every sample input `device` hears from Open on.
struct Recording {
  std::vector<std::int16_t> heard;
  std::unique_ptr<media::WaveIn> in;

  Recording(media::SoundSystem& sound, int device) : in(sound.NewWaveIn()) {
    in->SetDevice(device);
    in->SetOnData([this](const std::uint8_t* d, int n) {
      const auto s = speechsignal::ToSamples(d, n);
      heard.insert(heard.end(), s.begin(), s.end());
    });
  }
  // Opens the input and waits for its first block. A record stream may be ready well before
  // the server hands it anything; what is played before that is never in the recording, and
  // the speech would seem to arrive before it was spoken.
  bool Begin(int ms = 10000) {
    in->Open();
    return QTest::qWaitFor([this] { return !heard.empty(); }, ms);
  }
};

// `speech` played into output `device`; the output lives as long as the returned object.
inline std::unique_ptr<media::WaveOut> Speak(media::SoundSystem& sound, int device,
                                             const std::vector<std::int16_t>& speech) {
  auto out = sound.NewWaveOut();
  out->SetDevice(device);
  out->Open();
  const auto bytes = speechsignal::ToBytes(speech);
  if (!out->PlayBack(bytes.data(), static_cast<int>(bytes.size()))) return nullptr;
  return out;
}

struct Likeness {
  double median = -1, worst = -1, best = -1;
};
inline std::ostream& operator<<(std::ostream& os, const Likeness& l) {
  return os << "median likeness " << l.median << " (worst " << l.worst << ", best " << l.best
            << ")";
}

// Each 100 ms of `speech` (after the first, which the speech detector may cut) looked for on
// its own anywhere after where it was spoken: the blocks of the path may have gaps between
// them, each shifting what follows.
inline Likeness HeardLikeness(const std::vector<std::int16_t>& speech,
                              const std::vector<std::int16_t>& heard) {
  if (heard.size() <= speech.size()) return {};
  const int maxLag = static_cast<int>(heard.size() - speech.size());
  auto found = speechsignal::SegmentCorrelations(speech, heard, 800, maxLag, 800);
  if (found.empty()) return {};
  std::sort(found.begin(), found.end());
  return {found[found.size() / 2], found.front(), found.back()};
}

}  // namespace speakerrecording
