#pragma once
// Which handler takes a received frame, by its code. Each feature puts the handlers of its
// frames here when it is installed; a frame whose code has no handler (outbound-only codes,
// codes of features not built, codes above 118) is dropped.
//
// A handler gets the frame's body, which lies in the receive buffer only until it returns:
// whatever it keeps, it copies. A handler must not wait for the user or pump events: one that
// must ask (the incoming call) copies what it needs and asks through
// FrameDispatcher::RunAfterDispatch (ServerReader()).
#include <array>
#include <functional>

#include "client/seam/serverframe.h"

class FrameTable {
 public:
  using Handler = std::function<void(const FrameView&)>;
  static constexpr int kHighestCode = 118;

  // A second handler for one code replaces the first.
  void Set(int code, Handler handler);
  // False when the code has no handler.
  bool Dispatch(const FrameView& f) const;
  bool Has(int code) const;
  // The code's handler, or an empty one (so that a test can watch a code's frames arrive and
  // hand them on).
  Handler Get(int code) const;
  void Clear();

 private:
  std::array<Handler, kHighestCode + 1> handlers_;
};
