#pragma once
// The debug word: typing its letters in order while Ctrl, Alt and Shift are held opens the
// debug log window, whatever was typed before.
#include <QByteArray>

class QEvent;
class QObject;

class DebugWordRecognizer {
 public:
  static constexpr const char* kDefaultWord = "DOZIR";

  explicit DebugWordRecognizer(QByteArray word = kDefaultWord) : word_(std::move(word)) {}

  // A key release: the low byte of the virtual-key code (letters are their upper-case ASCII
  // codes) and the modifiers held. Returns true when it completed the word.
  bool KeyUp(unsigned virtualKey, bool shift, bool alt, bool ctrl);

  // Any event: a key release that a top-level window received is fed to KeyUp. A key reaches
  // the window first and is then handed to the focus widget and its parents; counted at the
  // window alone, each key counts once. Returns true when it completed the word.
  bool Feed(const QObject* receiver, const QEvent* event);

  const QByteArray& Buffer() const { return buffer_; }
  const QByteArray& Word() const { return word_; }

 private:
  QByteArray word_;
  QByteArray buffer_;  // never longer than the word
};

// Installs the recognizer as a hook of the application: every key release seen by a
// top-level window feeds it, and a completed word shows the debug log window. Returns the
// hook's id (0 when there is no vcl::Application).
int InstallDebugWordHook();
