#pragma once
// What the shared screen offers the program's key handling: Alt+9 stops sharing the own
// screen (also when the keys are down in another program's window, which the program's own
// key state does not see), and the viewer's keys belong to the peer alone. The defaults do
// nothing until the remote desktop is installed.
class QObject;

class ScreenSharing {
 public:
  virtual ~ScreenSharing() = default;
  // Alt+9: stops sharing the own screen.
  virtual void StopByHotKey() {}
  // Whether Alt and 9 are down on the whole display while the own screen is shared.
  virtual bool HotKeyHeld() { return false; }
  // Whether a key event for `receiver` is one typed into the viewer of the peer's screen.
  virtual bool TakesKeysOf(const QObject* /*receiver*/) const { return false; }
};
