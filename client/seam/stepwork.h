#pragma once
// Work that features add at named places of a fixed order (the start-up and close steps, the
// session reset's steps, a call's start and end): per place, the work in the order it was
// added. `Step` is an enum class whose last value is `Count`. Main thread only.
#include <array>
#include <functional>
#include <vector>

template <typename Step>
class StepWork {
 public:
  using Work = std::function<void()>;
  static constexpr size_t kPlaces = static_cast<size_t>(Step::Count);

  void Add(Step step, Work work) {
    if (work) work_[static_cast<size_t>(step)].push_back(std::move(work));
  }
  // The work at `step`, in the order it was added. A copy runs: work may add work (a feature
  // that installs another) without invalidating the loop. An exception goes to the caller.
  void Run(Step step) const {
    const std::vector<Work> list = work_[static_cast<size_t>(step)];
    for (const Work& w : list) w();
  }
  bool Empty(Step step) const { return work_[static_cast<size_t>(step)].empty(); }
  void Clear() {
    for (auto& list : work_) list.clear();
  }

 protected:
  const std::vector<Work>& At(Step step) const { return work_[static_cast<size_t>(step)]; }

 private:
  std::array<std::vector<Work>, kPlaces> work_;
};
