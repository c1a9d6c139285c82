/*
 * Keeps a get and clear pair for each on-demand window and frees the ones that exist but are
 * hidden.
 */
#include "client/seam/ondemandwindows.h"

#include "platform/vcl/form.h"

void OnDemandWindows::Add(std::function<QWidget*()> get, std::function<void()> clear) {
  slots_.push_back({std::move(get), std::move(clear)});
}

int OnDemandWindows::FreeHiddenForms() {
  int freed = 0;
  for (const Slot& s : slots_) {
    QWidget* w = s.get();
    // Skipped when the window does not exist yet, is shown, or is still inside its modal loop.
    if (!w || w->isVisible() || vcl::inModalLoop(w)) continue;
    // The pointer is cleared before deleteLater, so the next use creates a new window.
    s.clear();
    w->deleteLater();
    ++freed;
  }
  return freed;
}

OnDemandWindows& OnDemandForms() {
  static OnDemandWindows forms;
  return forms;
}
