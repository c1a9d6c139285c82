#pragma once
// The sixteen colours a message can name (bits 0-4 of its style byte).
#include <QColor>
#include <array>

inline constexpr int kColourCodes = 16;

// The colour of code 0-15; 16-31, and anything else, is black.
QColor ColourOfCode(int code);
// The code of one of the sixteen colours; any other colour (a custom one) is 0, black.
int ColourCode(const QColor& colour);
// The sixteen colours in code order, as the send window's colour list offers them.
const std::array<QColor, kColourCodes>& CodedColours();
