#pragma once
// The program-wide Alt keys of pending messages, read from the key state of the user
// interface on every tick of timer item 10. An application event filter keeps that state
// (which of Alt, M and keypad minus are down); leaving the application forgets it, since
// the releases then go elsewhere. Alt+9, which stops sharing the screen, is the shared
// screen's own reading of the user's keyboards. A combination acts once per press: on the
// first tick that finds it down after one that did not.
#include <QObject>
#include <functional>

class HotKeyTracker : public QObject {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void()> messages;     // Alt+M, Alt with the keypad minus
    std::function<void()> stopSharing;  // Alt+9
  };

  explicit HotKeyTracker(Actions actions);

  // Watches the application's input (once; nothing without an application).
  void Install();
  // One tick of timer item 10.
  void Tick();
  // Every key up.
  void Clear();

  bool AltDown() const { return alt_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  Actions actions_;
  bool installed_ = false;
  bool alt_ = false;
  bool m_ = false;
  bool keypadMinus_ = false;
  bool messagesBefore_ = false;  // the combinations as the last tick found them
  bool sharingBefore_ = false;
};

// The program's tracker: Alt+M opens the message centre while system messages are pending,
// else the lowest sender's unread message; Alt+9 runs StopScreenSharingHotKey.
HotKeyTracker& MessageHotKeys();
// Alt+9 while the own screen is shared with the peer stops the sharing.
void StopScreenSharingHotKey();
