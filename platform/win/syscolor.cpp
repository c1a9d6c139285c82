/*
 * Answers system colour queries in the 0x00BBGGRR form, from the application palette and three
 * process-wide flags. PlatformSysColor maps a colour index onto a palette role. GetSysColor puts
 * the program's rule in front of that mapping, and sysColor unpacks the packed result into a
 * QColor. The setters only store the flags; GetSysColor reads them on every call, so a change
 * takes effect at the next query.
 */
#include "platform/win/syscolor.h"

#include <QApplication>
#include <QPalette>

#include <atomic>

namespace win {
namespace {
// The flags are atomics, so a setter and a colour query on different threads never see a
// half-written value.
std::atomic<bool> g_source{true};
std::atomic<bool> g_skin{false};
std::atomic<bool> g_xp{true};
constexpr unsigned kFace = 0xE7E7E7;

// Red goes in the low byte and blue in the third: red 0x12, green 0x34, blue 0x56 pack to
// 0x563412.
unsigned toColorRef(const QColor& c) {
  return static_cast<unsigned>(c.red()) | (static_cast<unsigned>(c.green()) << 8) |
         (static_cast<unsigned>(c.blue()) << 16);
}
}  // namespace

unsigned PlatformSysColor(int index) {
  const QPalette p = QApplication::palette();
  switch (index) {
    case 1: return toColorRef(p.color(QPalette::Window));          // desktop
    case 5: return toColorRef(p.color(QPalette::Base));            // window
    case 6: return toColorRef(p.color(QPalette::Shadow));          // window frame
    case 7: return toColorRef(p.color(QPalette::Text));            // menu text
    case 8: return toColorRef(p.color(QPalette::WindowText));      // window text
    case 9: return toColorRef(p.color(QPalette::HighlightedText)); // caption text
    case 13: return toColorRef(p.color(QPalette::Highlight));
    case 14: return toColorRef(p.color(QPalette::HighlightedText));
    // Index 4 falls through to COLOR_BTNFACE (15), so both take the Button role.
    case 4:                                                          // menu
    case COLOR_BTNFACE: return toColorRef(p.color(QPalette::Button));
    case 16: return toColorRef(p.color(QPalette::Dark));           // button shadow
    case 17: return toColorRef(p.color(QPalette::Disabled, QPalette::WindowText)); // grey text
    case 18: return toColorRef(p.color(QPalette::ButtonText));
    case 20: return toColorRef(p.color(QPalette::Light));          // button highlight
    case 21: return toColorRef(p.color(QPalette::Shadow));         // 3-D dark shadow
    case 22: return toColorRef(p.color(QPalette::Midlight));       // 3-D light
    case 23: return toColorRef(p.color(QPalette::ToolTipText));
    case 24: return toColorRef(p.color(QPalette::ToolTipBase));
    // Any index not listed, including negative ones, gets the Window colour.
    default: return toColorRef(p.color(QPalette::Window));
  }
}

unsigned GetSysColor(int index) {
  // Without a colour source, every index gives kFace, not just the button face.
  if (!g_source.load()) return kFace;
  // With the default flags (source present, no skin, XP or later) this branch is not taken and the
  // palette answers.
  if (index == COLOR_BTNFACE && !g_skin.load() && !g_xp.load()) return kFace;
  return PlatformSysColor(index);
}

QColor sysColor(int index) {
  const unsigned c = GetSysColor(index);
  // Reverses toColorRef: 0x563412 gives red 0x12, green 0x34, blue 0x56.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void SetSysColorSourceAvailable(bool available) { g_source.store(available); }
void SetSkinLoaded(bool loaded) { g_skin.store(loaded); }
bool SkinLoaded() { return g_skin.load(); }
void SetXpOrLaterForColours(bool xp) { g_xp.store(xp); }

}  // namespace win
