#pragma once
// Keys pressed on an X display as its user presses them: through the server's own keyboard
// device (not the test extension's, through which programs play keys), so that a program
// that tells the user's keyboards from played keys sees them as the user's. Xvfb has such a
// keyboard ("Xvfb keyboard"). Keys still down go up when it ends.
#include <memory>
#include <string>

class UserKeyboard {
 public:
  // The display named, or DISPLAY's.
  explicit UserKeyboard(const std::string& display = {});
  ~UserKeyboard();
  UserKeyboard(const UserKeyboard&) = delete;
  UserKeyboard& operator=(const UserKeyboard&) = delete;

  // Whether the display and a keyboard of its own were found.
  bool Available() const;
  // The key of an X key symbol (XK_Alt_L...) down or up; done when this returns.
  void Key(unsigned long keysym, bool down);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};
