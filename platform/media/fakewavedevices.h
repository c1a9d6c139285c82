#pragma once
// Sound devices for tests: inputs fed by hand, outputs that keep what they were given and
// finish blocks when told, volumes in memory, and open failures on request. While a
// ScopedFakeSoundSystem lives it is the system in use. Main thread only.
#include <QByteArray>
#include <QList>
#include <optional>

#include "platform/media/wavedevices.h"

namespace media {

class FakeWaveIn final : public WaveIn {
 public:
  std::optional<WaveError> failOpen;  // thrown by the next Open
  bool throwOther = false;            // Open throws a plain exception instead
  int device = -1, opens = 0;
  bool open = false;

  void SetDevice(int index) override { device = index; }
  void Open() override {
    ++opens;
    if (throwOther) throw std::runtime_error("input broke");
    if (failOpen) throw *failOpen;
    open = true;
  }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  // A captured block, handed over as the device would (only while open).
  void Feed(const QByteArray& block) {
    if (open) Deliver(reinterpret_cast<const std::uint8_t*>(block.constData()), int(block.size()));
  }
};

class FakeWaveOut final : public WaveOut {
 public:
  std::optional<WaveError> failOpen;
  bool throwOther = false;
  int device = -1, opens = 0;
  bool open = false;
  QList<QByteArray> played;  // every block, in order
  int pending = 0;           // played and not yet finished
  bool inPlayBack = false;   // a done event inside PlayBack would see this set

  void SetDevice(int index) override { device = index; }
  void Open() override {
    ++opens;
    if (throwOther) throw std::runtime_error("output broke");
    if (failOpen) throw *failOpen;
    open = true;
  }
  void Close() override {
    open = false;
    pending = 0;
  }
  bool IsOpen() const override { return open; }
  bool PlayBack(const std::uint8_t* data, int size) override {
    if (!open || size <= 0) return false;
    inPlayBack = true;
    played.append(QByteArray(reinterpret_cast<const char*>(data), size));
    ++pending;
    inPlayBack = false;
    return true;
  }
  // The oldest pending block is played: its done event.
  bool FinishOne() {
    if (pending == 0) return false;
    --pending;
    Finished();
    return true;
  }
  QByteArray AllPlayed() const {
    QByteArray all;
    for (const QByteArray& b : played) all += b;
    return all;
  }
};

class FakeMixer final : public Mixer {
 public:
  bool hasVolume = true;
  int volume = 40000;
  Kind kind = Kind::Output;
  int index = -1;
  bool Select(Kind k, int i) override {
    kind = k;
    index = i;
    return hasVolume;
  }
  bool HasVolume() const override { return hasVolume; }
  int Volume() const override { return volume; }
  void SetVolume(int v) override { volume = v; }
  // Another program changed the volume.
  void ChangeFromOutside(int v) {
    volume = v;
    Changed();
  }
};

class FakeSoundSystem : public SoundSystem {
 public:
  QStringList inputs{QStringLiteral("Microphone")};
  QStringList outputs{QStringLiteral("Speakers")};
  // What the next NewWaveIn / NewWaveOut hands out is made ready here, so that a test can
  // set a failure before the client asks; the last ones handed out stay reachable.
  FakeWaveIn* waveIn = nullptr;
  FakeWaveOut* waveOut = nullptr;
  QList<FakeMixer*> mixers;
  bool mixersHaveVolume = true;  // for the mixers made from now on

  FakeSoundSystem() { Prepare(); }
  void Prepare() {
    nextIn_ = std::make_unique<FakeWaveIn>();
    nextOut_ = std::make_unique<FakeWaveOut>();
    waveIn = nextIn_.get();
    waveOut = nextOut_.get();
  }
  QStringList Inputs() override { return inputs; }
  QStringList Outputs() override { return outputs; }
  std::unique_ptr<WaveIn> NewWaveIn() override {
    if (!nextIn_) nextIn_ = std::make_unique<FakeWaveIn>();
    waveIn = nextIn_.get();
    return std::move(nextIn_);
  }
  std::unique_ptr<WaveOut> NewWaveOut() override {
    if (!nextOut_) nextOut_ = std::make_unique<FakeWaveOut>();
    waveOut = nextOut_.get();
    return std::move(nextOut_);
  }
  std::unique_ptr<Mixer> NewMixer() override {
    auto m = std::make_unique<FakeMixer>();
    m->hasVolume = mixersHaveVolume;
    mixers.append(m.get());
    return m;
  }

 private:
  std::unique_ptr<FakeWaveIn> nextIn_;
  std::unique_ptr<FakeWaveOut> nextOut_;
};

class ScopedFakeSoundSystem : public FakeSoundSystem {
 public:
  ScopedFakeSoundSystem() { setSoundSystem(this); }
  ~ScopedFakeSoundSystem() override { setSoundSystem(nullptr); }
  ScopedFakeSoundSystem(const ScopedFakeSoundSystem&) = delete;
  ScopedFakeSoundSystem& operator=(const ScopedFakeSoundSystem&) = delete;
};

}  // namespace media
