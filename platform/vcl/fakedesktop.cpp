/*
 * Records every move in order and keeps each window's latest rectangle.
 */
#include "platform/vcl/fakedesktop.h"

namespace vcl {

void FakeDesktop::SetWindowRect(QWidget* window, const QRect& rect) {
  rects_[window] = rect;
  moves.push_back(rect);
}

}  // namespace vcl
