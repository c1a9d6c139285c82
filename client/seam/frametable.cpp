/*
 * Holds one handler per frame code in a fixed array indexed by the code, from 0 to kHighestCode.
 * Set ignores codes outside that range, and Has, Get and Dispatch treat them as having no handler.
 */
#include "client/seam/frametable.h"

void FrameTable::Set(int code, Handler handler) {
  if (code < 0 || code > kHighestCode) return;
  handlers_[static_cast<size_t>(code)] = std::move(handler);
}

bool FrameTable::Dispatch(const FrameView& f) const {
  if (!Has(f.code)) return false;
  handlers_[static_cast<size_t>(f.code)](f);
  return true;
}

bool FrameTable::Has(int code) const {
  return code >= 0 && code <= kHighestCode && handlers_[static_cast<size_t>(code)];
}

FrameTable::Handler FrameTable::Get(int code) const {
  return Has(code) ? handlers_[static_cast<size_t>(code)] : Handler{};
}

void FrameTable::Clear() {
  for (auto& h : handlers_) h = nullptr;
}
