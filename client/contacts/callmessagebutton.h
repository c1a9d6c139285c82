#pragma once
// The call window's message button (Role<CallMessageButton>): while a call is up it blinks,
// its picture on and off each flashing tick, as long as messages of the call's peer wait.
// The call window fills the role; without it nothing shows.
class CallMessageButton {
 public:
  virtual ~CallMessageButton() = default;
  // The button's picture shown (true) or taken away.
  virtual void ShowPicture(bool shown) {}
};
