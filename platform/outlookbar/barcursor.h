#pragma once
// Where the mouse pointer is, in screen coordinates. The contact bar asks at paint time
// whether the pointer is still over a strip or button (a hot look is dropped when it is not);
// tests put a fixed position in place so that they do not depend on the real pointer.
#include <QPoint>
#include <functional>

using BarCursorSource = std::function<QPoint()>;

QPoint BarCursorPos();
// nullptr (or an empty function) goes back to the real pointer.
void SetBarCursorSource(BarCursorSource source);
