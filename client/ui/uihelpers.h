#pragma once
// Small helpers of the user interface: the decimal text of a number and the 3-D frame the
// menu painters draw.
#include <QByteArray>
#include <QRect>
#include <cstdint>

class QPainter;

// The decimal text of `value`, written into `out` and returned.
QByteArray IntToAnsiString(std::int32_t value, QByteArray& out);

// A rectangle outline: raised = 1 gives white top and left edges and grey bottom and right
// edges, anything else the reverse (a sunken frame).
void Draw3DRect(const QRect& rect, QPainter& canvas, std::uint8_t raised);
