#include "client/video/callhooks.h"

void CallEdgeWork::Add(CallEdge edge, Work work) {
  work_[static_cast<size_t>(edge)].push_back(std::move(work));
}

void CallEdgeWork::Run(CallEdge edge) const {
  for (const Work& w : work_[static_cast<size_t>(edge)]) w();
}

CallEdgeWork& CallEdges() {
  static CallEdgeWork work;
  return work;
}
