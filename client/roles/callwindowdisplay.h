#pragma once
// The call window as a call's start and end show it (Role<CallWindowDisplay>): the video half
// brings it up when the second player comes and hides it when one goes. The call window
// feature fills it; until then there is no window to show.
class CallWindowDisplay {
 public:
  virtual ~CallWindowDisplay() = default;
  // Shown as a normal window, raised and active.
  virtual void ShowForCall() {}
  virtual void HideAfterCall() {}
};
