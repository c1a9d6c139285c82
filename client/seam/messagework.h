#pragma once
// The handlers of the main window's private messages, by message number (WM_PEER_CHAT...).
// The main window's message map names a handler for each number it knows; the work behind a
// handler is that of the feature that owns it, put here when it is installed. A number
// without work is handled by doing nothing.
#include <functional>
#include <map>

namespace win {
class AppMessage;
}

class MessageWork {
 public:
  using Work = std::function<void(win::AppMessage& m)>;

  // The work of `msg`; a later Set replaces an earlier one.
  void Set(unsigned msg, Work work);
  // Runs the work of the message's number; false when it has none.
  bool Run(win::AppMessage& m) const;
  bool Has(unsigned msg) const { return work_.count(msg) != 0; }
  void Clear() { work_.clear(); }

 private:
  std::map<unsigned, Work> work_;
};
