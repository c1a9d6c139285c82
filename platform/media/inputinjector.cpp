#include "platform/media/inputinjector.h"

#include <algorithm>

namespace media {

void InputInjector::Enable() {
  std::lock_guard lock(mu_);
  if (!enabled_) Playing(true);
  enabled_ = true;
}

void InputInjector::Disable() {
  std::lock_guard lock(mu_);
  if (enabled_) Playing(false);
  enabled_ = false;
  for (int b : buttons_) PlayButton(b, false);
  for (const HeldKey& k : keys_) PlayKey(k.vk, k.scan, k.extended, false);
  buttons_.clear();
  keys_.clear();
}

bool InputInjector::Enabled() const {
  std::lock_guard lock(mu_);
  return enabled_;
}

void InputInjector::MoveTo(QPoint at, QRect area) {
  std::lock_guard lock(mu_);
  if (!enabled_ || area.isEmpty() || UserPointerBusy()) return;
  // The server takes 16-bit coordinates: anything outside the screen would wrap.
  PlayMotion(area.x() + std::clamp(at.x(), 0, area.width() - 1),
             area.y() + std::clamp(at.y(), 0, area.height() - 1));
}

void InputInjector::Button(MouseButton button, bool down) {
  std::lock_guard lock(mu_);
  if (!enabled_) return;
  const int b = static_cast<int>(button);
  // While the user has the pointer only what the remote user holds down may go up.
  if ((down || !buttons_.count(b)) && UserPointerBusy()) return;
  PlayButton(b, down);
  if (down)
    buttons_.insert(b);
  else
    buttons_.erase(b);
}

void InputInjector::Key(std::uint8_t virtualKey, std::uint8_t scanCode, bool extended, bool up) {
  std::lock_guard lock(mu_);
  if (!enabled_) return;
  if (!PlayKey(virtualKey, scanCode, extended, !up)) return;
  const HeldKey k{virtualKey, scanCode, extended};
  if (up)
    keys_.erase(k);
  else
    keys_.insert(k);
}

}  // namespace media
