#pragma once
// Work of other features at a call's start and end: the moment the second player joins the
// peer session and the moment one leaves it. Remote desktop and file transfer hang their
// start and clean-up here (flags cleared, viewers and progress windows closed), so that the
// video feature's call up and down need not know them. Main thread only; each feature adds
// its work once, when it is installed.
#include <array>
#include <functional>
#include <vector>

enum class CallEdge : int { Up, Down, Count };

class CallEdgeWork {
 public:
  using Work = std::function<void()>;
  void Add(CallEdge edge, Work work);
  // The work added at `edge`, in the order it was added.
  void Run(CallEdge edge) const;

 private:
  std::array<std::vector<Work>, static_cast<int>(CallEdge::Count)> work_;
};

CallEdgeWork& CallEdges();
