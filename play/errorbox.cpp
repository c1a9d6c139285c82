/*
 * Builds the player's error text and either hands it to a hook or shows it in a modal message box.
 */
#include "play/errorbox.h"

#include <QMessageBox>
#include <cstdio>

namespace play {

namespace errorbox_cpp {
ErrorBoxHook& hook() {
  // A function-local static is constructed on first use, so the hook exists before any caller can
  // set it.
  static ErrorBoxHook h;
  return h;
}
}  // namespace errorbox_cpp

QString FormatPlayError(const char* format, std::int32_t hr) {
  char text[kErrorTextLimit];
  // snprintf cuts the text to 511 bytes plus the terminator; the code is printed unsigned, so
  // kPlayFail gives "80004005".
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(hr));
  return QString::fromLatin1(text);
}

void ShowPlayError(const char* format, std::int32_t hr) {
  const QString text = FormatPlayError(format, hr);
  // A hook that is set takes caption and text instead, and no box appears.
  if (errorbox_cpp::hook()) {
    errorbox_cpp::hook()(QString::fromLatin1(kErrorCaption), text);
    return;
  }
  // The box has no parent widget, and exec blocks until it is closed.
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kErrorCaption), text);
  box.exec();
}

void SetErrorBoxHook(ErrorBoxHook hook) {
  errorbox_cpp::hook() = std::move(hook);
}

}  // namespace play
