#pragma once
// The sound devices of a call: wave input (capture) and wave output (playback) of 8 kHz
// 16-bit mono PCM, and the volume of a device. One Linux implementation (PulseAudio,
// pulsesound.h) and fakes for the tests (fakewavedevices.h); the client uses these
// interfaces only.
//
// Events (a captured block, a played block, a volume change) come on the main thread through
// its event loop, never inside a call of the object that reports them, and never after the
// object is gone.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

namespace media {

inline constexpr int kWaveSampleRate = 8000;
inline constexpr int kWaveBytesPerSecond = 16000;
// The input hands over 300 ms at a time.
inline constexpr int kWaveInBlockBytes = 4800;

// A device that failed to open, with the code its kind of failure carries.
class WaveError : public std::runtime_error {
 public:
  enum Code : int {
    Allocated = 4,           // the device is in use or does not exist any more
    FormatUnsupported = 32,  // it cannot take 8 kHz 16-bit mono
    NoServer = 1000,         // no sound server to reach
  };
  WaveError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

class WaveIn {
 public:
  using Data = std::function<void(const std::uint8_t* data, int size)>;
  virtual ~WaveIn() = default;
  // The device, by its index in the input list; takes effect at the next Open.
  virtual void SetDevice(int index) = 0;
  // Starts the capture; throws WaveError (or another exception) when it cannot.
  virtual void Open() = 0;
  // Stops it; no data event follows. Safe when closed.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Each captured block of kWaveInBlockBytes.
  void SetOnData(Data d) { onData_ = std::move(d); }
  // The implementations hand a block to the data event through this (main thread).
  void Deliver(const std::uint8_t* data, int size) {
    if (onData_) onData_(data, size);
  }

 protected:
  Data onData_;
};

class WaveOut {
 public:
  using Done = std::function<void()>;
  virtual ~WaveOut() = default;
  virtual void SetDevice(int index) = 0;
  virtual void Open() = 0;
  // Stops playback. Blocks not yet played are dropped and their done events do not come:
  // the caller counts its blocks afresh after a close.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Queues a copy of `size` bytes (whole samples) for playback: the caller may reuse its
  // buffer at once. False when closed; then no done event comes for it.
  virtual bool PlayBack(const std::uint8_t* data, int size) = 0;
  // One done event per block queued, once it is played, always later than its PlayBack.
  void SetOnDone(Done d) { onDone_ = std::move(d); }
  // The implementations report a played block through this (main thread).
  void Finished() {
    if (onDone_) onDone_();
  }

 protected:
  Done onDone_;
};

// The volume of one device, 0..65535.
class Mixer {
 public:
  enum class Kind { Input, Output };
  virtual ~Mixer() = default;
  // Follows device `index` of the kind; false when it has no volume to control.
  virtual bool Select(Kind kind, int index) = 0;
  virtual bool HasVolume() const = 0;
  virtual int Volume() const = 0;
  virtual void SetVolume(int volume) = 0;
  // After the volume changed, by this program or another.
  void SetOnChange(std::function<void()> c) { onChange_ = std::move(c); }
  void Changed() {
    if (onChange_) onChange_();
  }

 protected:
  std::function<void()> onChange_;
};

// Where the devices come from.
class SoundSystem {
 public:
  virtual ~SoundSystem() = default;
  // The devices' names in the order their indexes count; inputs and outputs apart.
  virtual QStringList Inputs() = 0;
  virtual QStringList Outputs() = 0;
  virtual std::unique_ptr<WaveIn> NewWaveIn() = 0;
  virtual std::unique_ptr<WaveOut> NewWaveOut() = 0;
  virtual std::unique_ptr<Mixer> NewMixer() = 0;
};

// The system in use: the one set last, or PulseAudio (loaded on first use, soundmodule.h).
SoundSystem& soundSystem();
// Sets the system in use (it must outlive its use); nullptr goes back to PulseAudio.
void setSoundSystem(SoundSystem* system);

}  // namespace media
