/*
 * Returns the installed source's position, or the real pointer when no source is set or it was
 * cleared.
 */
#include "platform/outlookbar/barcursor.h"

#include <QCursor>

namespace {
BarCursorSource& barCursorSlot() {
  static BarCursorSource s;
  return s;
}
}  // namespace

QPoint BarCursorPos() {
  return barCursorSlot() ? barCursorSlot()() : QCursor::pos();
}

void SetBarCursorSource(BarCursorSource s) {
  barCursorSlot() = std::move(s);
}
