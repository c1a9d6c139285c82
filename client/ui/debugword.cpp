/*
 * Recognizes the debug word from key releases and opens the debug log window when it is typed.
 * Feed keeps only non-repeated key releases received by a QWindow and turns each into a
 * virtual-key code. KeyUp slides a buffer over the keys typed with all three modifiers held. The
 * hook captures one shared recognizer, so the buffer lasts from event to event.
 */
#include "client/ui/debugword.h"

#include <QKeyEvent>
#include <QWindow>
#include <memory>

#include "client/ui/debuglogwindow.h"
#include "platform/vcl/application.h"

bool DebugWordRecognizer::KeyUp(unsigned virtualKey, bool shift, bool alt, bool ctrl) {
  // A key without all three modifiers is ignored and leaves the buffer as it was.
  if (!(shift && alt && ctrl) || word_.isEmpty()) return false;
  buffer_.append(static_cast<char>(virtualKey & 0xFF));
  if (buffer_ == word_) {
    buffer_.clear();
    return true;
  }
  // The buffer keeps at most one key fewer than the word after a miss. For "DOZIR" typed as
  // "XDOZIR", "XDOZI" fails and drops to "DOZI", and then R completes the word.
  if (buffer_.size() >= word_.size()) buffer_.remove(0, 1);
  return false;
}

namespace {

// The virtual-key code of a Qt key: letters and digits are their ASCII codes.
unsigned virtualKeyOf(const QKeyEvent* e) {
  const int k = e->key();
  // Qt's codes for A to Z and 0 to 9 equal the ASCII codes, which are also their virtual-key
  // codes; other keys fall back to the native code.
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
    return static_cast<unsigned>(k);
  return static_cast<unsigned>(e->nativeVirtualKey());
}

}  // namespace

bool DebugWordRecognizer::Feed(const QObject* receiver, const QEvent* event) {
  if (event->type() != QEvent::KeyRelease || !qobject_cast<const QWindow*>(receiver)) return false;
  auto* key = static_cast<const QKeyEvent*>(event);
  if (key->isAutoRepeat()) return false;
  const Qt::KeyboardModifiers m = key->modifiers();
  return KeyUp(virtualKeyOf(key), m & Qt::ShiftModifier, m & Qt::AltModifier,
               m & Qt::ControlModifier);
}

int InstallDebugWordHook() {
  auto* app = vcl::Application::instance();
  if (!app) return 0;
  auto recognizer = std::make_shared<DebugWordRecognizer>();
  return app->addHook([recognizer](QObject* receiver, QEvent* event) {
    if (recognizer->Feed(receiver, event) && TntForm3) TntForm3->show();
  });
}
