#pragma once
// What the sound tests of a call's speech share: the recording of a sound input kept whole,
// a file spoken into an output, and how much of the spoken file the recording holds.
#include <QStringList>
#include <algorithm>
#include <memory>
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

// `heard` without the runs of exact digital silence (at least 16 samples of 0) that follow its
// first sound. A sound server that finds nothing to play, because the player was late on a
// loaded machine, fills the gap with such silence, and a gap inside a 100 ms piece breaks the
// piece apart. What the path delivers of a spoken sweep is never 0 for that long, so it stays
// whole and in its order. The silence before the first sound stays: it keeps each piece after
// where it was spoken.
inline std::vector<std::int16_t> WithoutGaps(const std::vector<std::int16_t>& heard) {
  constexpr std::size_t kGap = 16;
  std::vector<std::int16_t> out;
  out.reserve(heard.size());
  std::size_t i = 0;
  while (i < heard.size() && heard[i] == 0) out.push_back(heard[i++]);
  while (i < heard.size()) {
    std::size_t end = i;
    while (end < heard.size() && heard[end] == 0) ++end;
    if (end - i < kGap) out.insert(out.end(), heard.begin() + i, heard.begin() + end);
    if (end == heard.size()) break;
    i = end;
    while (i < heard.size() && heard[i] != 0) out.push_back(heard[i++]);
  }
  return out;
}

// Each 100 ms of `speech` (after the first, which the speech detector may cut) looked for on
// its own anywhere after where it was spoken: the blocks of the path may have gaps between
// them, each shifting what follows.
inline Likeness HeardLikeness(const std::vector<std::int16_t>& speech,
                              const std::vector<std::int16_t>& recorded) {
  if (recorded.size() <= speech.size()) return {};
  const std::vector<std::int16_t> heard = WithoutGaps(recorded);
  const int maxLag = static_cast<int>(recorded.size() - speech.size());
  auto found = speechsignal::SegmentCorrelations(speech, heard, 800, maxLag, 800);
  if (found.empty()) return {};
  std::sort(found.begin(), found.end());
  return {found[found.size() / 2], found.front(), found.back()};
}

}  // namespace speakerrecording
