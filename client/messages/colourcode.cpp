/*
 * Maps the sixteen message colour codes to fixed RGB colours and back. Both directions use one
 * table that is built on first use.
 */
#include "client/messages/colourcode.h"

const std::array<QColor, kColourCodes>& CodedColours() {
  static const std::array<QColor, kColourCodes> colours = {
      QColor(0x00, 0x00, 0x00),  // black
      QColor(0x80, 0x00, 0x00),  // maroon
      QColor(0x00, 0x80, 0x00),  // green
      QColor(0x80, 0x80, 0x00),  // olive
      QColor(0x00, 0x00, 0x80),  // navy
      QColor(0x80, 0x00, 0x80),  // purple
      QColor(0x00, 0x80, 0x80),  // teal
      QColor(0x80, 0x80, 0x80),  // gray
      QColor(0xC0, 0xC0, 0xC0),  // silver
      QColor(0xFF, 0x00, 0x00),  // red
      QColor(0x00, 0xFF, 0x00),  // lime
      QColor(0xFF, 0xFF, 0x00),  // yellow
      QColor(0x00, 0x00, 0xFF),  // blue
      QColor(0xFF, 0x00, 0xFF),  // fuchsia
      QColor(0x00, 0xFF, 0xFF),  // aqua
      QColor(0xFF, 0xFF, 0xFF),  // white
  };
  return colours;
}

QColor ColourOfCode(int code) {
  // Codes outside 0-15 fall back to entry 0, black; for example, code 20 returns black.
  if (code < 0 || code >= kColourCodes) return CodedColours()[0];
  return CodedColours()[static_cast<size_t>(code)];
}

int ColourCode(const QColor& colour) {
  // The top (alpha) byte is masked off, so only red, green and blue decide. The first match in
  // table order wins, and a colour that is not in the table returns 0.
  const QRgb rgb = colour.rgb() & 0xFFFFFF;
  const auto& colours = CodedColours();
  for (int i = 0; i < kColourCodes; ++i)
    if ((colours[static_cast<size_t>(i)].rgb() & 0xFFFFFF) == rgb) return i;
  return 0;
}
