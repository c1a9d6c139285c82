#pragma once
// Plays a remote user's mouse and keys on the own screen. Safe from any thread: the peer
// session's thread plays mouse commands while the main thread plays keys and stops.
//
// It keeps what it pressed, so that Disable() can release every key and button still held
// (a stop between a press and its release would leave them down), and after Disable() it
// plays nothing until Enable().
//
// The user's own pointer comes first: for a while after the user moved or clicked a pointer
// of their own, the remote user's moves and presses are dropped (the releases of what it
// pressed still go), so that a remote user cannot keep the pointer from the user, nor from
// the button that stops the sharing.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace media {

enum class MouseButton : int { Left = 1, Right = 3 };

// How long the remote user's pointer waits after the user's own pointer last moved.
inline constexpr int kUserPointerHoldMs = 1000;

class InputInjector {
 public:
  virtual ~InputInjector() = default;

  // Whether input can be played at all (a display with the test extension).
  virtual bool Available() const = 0;
  // Whether the key of a virtual key code is down now on one of the user's own keyboards:
  // keys played through the test extension, the peer's among them, do not count.
  virtual bool KeyDown(std::uint8_t virtualKey) = 0;

  void Enable();
  void Disable();
  bool Enabled() const;

  // The pointer to (x, y) of the shared `area` (from its top-left corner), clamped to it.
  void MoveTo(QPoint at, QRect area);
  void Button(MouseButton button, bool down);
  // A key by its virtual key code, scan code and extended bit.
  void Key(std::uint8_t virtualKey, std::uint8_t scanCode, bool extended, bool up);

 protected:
  virtual void PlayMotion(int x, int y) = 0;
  virtual void PlayButton(int button, bool down) = 0;
  // False when the key maps to nothing on this display.
  virtual bool PlayKey(std::uint8_t virtualKey, std::uint8_t scanCode, bool extended,
                       bool down) = 0;
  // Whether the user moved or clicked a pointer of their own in the last kUserPointerHoldMs.
  virtual bool UserPointerBusy() { return false; }
  // Input is played from now on, or no longer (the user's pointer is watched only meanwhile).
  virtual void Playing(bool /*on*/) {}

 private:
  struct HeldKey {
    std::uint8_t vk, scan;
    bool extended;
    bool operator<(const HeldKey& o) const {
      return vk != o.vk ? vk < o.vk : scan != o.scan ? scan < o.scan : extended < o.extended;
    }
  };
  mutable std::mutex mu_;
  bool enabled_ = false;
  std::set<int> buttons_;
  std::set<HeldKey> keys_;
};

// Records what it plays, in order: "move x y", "down 1", "up 3", "key 65 30 0 down"...
class FakeInputInjector : public InputInjector {
 public:
  bool Available() const override { return available; }
  bool KeyDown(std::uint8_t virtualKey) override {
    std::lock_guard lock(logMu_);
    return held.count(virtualKey) != 0;
  }
  std::vector<std::string> Events() const {
    std::lock_guard lock(logMu_);
    return events_;
  }
  void ClearEvents() {
    std::lock_guard lock(logMu_);
    events_.clear();
  }
  void SetHeld(std::set<std::uint8_t> keys) {
    std::lock_guard lock(logMu_);
    held = std::move(keys);
  }
  bool available = true;
  std::atomic<bool> userPointer{false};

 protected:
  void PlayMotion(int x, int y) override {
    Log("move " + std::to_string(x) + " " + std::to_string(y));
  }
  void PlayButton(int button, bool down) override {
    Log((down ? "down " : "up ") + std::to_string(button));
  }
  bool PlayKey(std::uint8_t vk, std::uint8_t scan, bool extended, bool down) override {
    Log("key " + std::to_string(vk) + " " + std::to_string(scan) + " " +
        std::to_string(extended ? 1 : 0) + (down ? " down" : " up"));
    return true;
  }
  bool UserPointerBusy() override { return userPointer; }

 private:
  void Log(std::string e) {
    std::lock_guard lock(logMu_);
    events_.push_back(std::move(e));
  }
  mutable std::mutex logMu_;
  std::vector<std::string> events_;
  std::set<std::uint8_t> held;
};

// The X server's test extension on a connection of its own; null without a display.
std::unique_ptr<InputInjector> MakeX11InputInjector();
// The files the X11 screen and injector load their server extensions from the first time
// either is made ("libXext.so.6", "libXtst.so.6" and "libXi.so.6"; an empty `input` keeps
// its file): a test names missing ones to see what a machine without them gets. Only before
// the first MakeX11ScreenSource or MakeX11InputInjector.
void UseX11ExtensionFiles(std::string extension, std::string test, std::string input = {});

}  // namespace media
