#pragma once
// Keys and pointer moves on an X display as its user makes them: through the server's own
// keyboard and pointer devices (not the test extension's, through which programs play input),
// so that a program that tells the user's devices from played input sees them as the user's.
// Xvfb has such a pair ("Xvfb keyboard", "Xvfb mouse"). Keys still down go up when it ends.
#include <memory>
#include <string>
#include <utility>

class UserInput {
 public:
  // The display named, or DISPLAY's.
  explicit UserInput(const std::string& display = {});
  ~UserInput();
  UserInput(const UserInput&) = delete;
  UserInput& operator=(const UserInput&) = delete;

  // Whether the display and a keyboard and a pointer of its own were found.
  bool Available() const;
  // The key of an X key symbol (XK_Alt_L...) down or up; done when this returns.
  void Key(unsigned long keysym, bool down);
  // The pointer to (x, y) of the screen; done when this returns.
  void MoveTo(int x, int y);
  // Where the display's pointer is, and whether its button (1 left, 3 right) is down, by
  // whomever it was moved or pressed.
  std::pair<int, int> PointerAt() const;
  bool ButtonDown(int button) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};
