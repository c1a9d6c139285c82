#pragma once
// The call's counters of the last second (Role<CallStatistics>): the main window's
// housekeeping asks once a second for them to be shown and set back to 0. Until the video
// feature is installed there are none.
class CallStatistics {
 public:
  virtual ~CallStatistics() = default;
  virtual void ShowLastSecond() {}
};
