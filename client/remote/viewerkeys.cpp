/*
 * Turns a key typed into the viewer into the RemoteKey sent to the sharer. mappingOf picks a
 * virtual key code and extended bit from Qt's key and modifiers, trying the ranges first and then
 * the tables. RemoteKeyOf then adds the scan code taken from the X key code, the right Ctrl and
 * Alt extended bit and the up flag. The QKeyEvent overload only unpacks the event into the first
 * overload.
 */
#include "client/remote/viewerkeys.h"

#include "platform/media/virtualkeys.h"

namespace viewerkeys_cpp {

using namespace media;

// One Qt key and what it becomes; extended is only the starting bit, which RemoteKeyOf still sets
// for the right Ctrl and Alt.
struct Mapping {
  int qt;
  std::uint8_t vk;
  bool extended;
};

// Keys whose code does not follow from a range: punctuation by its unshifted key, the
// navigation block (extended, as it is outside the keypad), and the modifiers.
constexpr Mapping kKeys[] = {
    {Qt::Key_Backspace, vk::Back, false},
    {Qt::Key_Tab, vk::Tab, false},
    {Qt::Key_Backtab, vk::Tab, false},
    {Qt::Key_Return, vk::Return, false},
    {Qt::Key_Enter, vk::Return, true},
    {Qt::Key_Shift, vk::Shift, false},
    {Qt::Key_Control, vk::Control, false},
    {Qt::Key_Alt, vk::Menu, false},
    {Qt::Key_AltGr, vk::Menu, true},
    {Qt::Key_Pause, vk::Pause, false},
    {Qt::Key_CapsLock, vk::Capital, false},
    {Qt::Key_Escape, vk::Escape, false},
    {Qt::Key_Space, vk::Space, false},
    {Qt::Key_PageUp, vk::Prior, true},
    {Qt::Key_PageDown, vk::Next, true},
    {Qt::Key_End, vk::End, true},
    {Qt::Key_Home, vk::Home, true},
    {Qt::Key_Left, vk::Left, true},
    {Qt::Key_Up, vk::Up, true},
    {Qt::Key_Right, vk::Right, true},
    {Qt::Key_Down, vk::Down, true},
    {Qt::Key_Print, vk::Snapshot, true},
    {Qt::Key_Insert, vk::Insert, true},
    {Qt::Key_Delete, vk::Delete, true},
    {Qt::Key_Meta, vk::LWin, true},
    {Qt::Key_Super_L, vk::LWin, true},
    {Qt::Key_Super_R, vk::RWin, true},
    {Qt::Key_Menu, vk::Apps, true},
    {Qt::Key_NumLock, vk::NumLock, true},
    {Qt::Key_ScrollLock, vk::Scroll, false},
    {Qt::Key_Semicolon, vk::Oem1, false},
    {Qt::Key_Colon, vk::Oem1, false},
    {Qt::Key_Equal, vk::OemPlus, false},
    {Qt::Key_Plus, vk::OemPlus, false},
    {Qt::Key_Comma, vk::OemComma, false},
    {Qt::Key_Less, vk::OemComma, false},
    {Qt::Key_Minus, vk::OemMinus, false},
    {Qt::Key_Underscore, vk::OemMinus, false},
    {Qt::Key_Period, vk::OemPeriod, false},
    {Qt::Key_Greater, vk::OemPeriod, false},
    {Qt::Key_Slash, vk::Oem2, false},
    {Qt::Key_Question, vk::Oem2, false},
    {Qt::Key_QuoteLeft, vk::Oem3, false},
    {Qt::Key_AsciiTilde, vk::Oem3, false},
    {Qt::Key_BracketLeft, vk::Oem4, false},
    {Qt::Key_BraceLeft, vk::Oem4, false},
    {Qt::Key_Backslash, vk::Oem5, false},
    {Qt::Key_Bar, vk::Oem5, false},
    {Qt::Key_BracketRight, vk::Oem6, false},
    {Qt::Key_BraceRight, vk::Oem6, false},
    {Qt::Key_Apostrophe, vk::Oem7, false},
    {Qt::Key_QuoteDbl, vk::Oem7, false},
};

// The digit keys with Shift held: !@#$%^&*() stand for 1 to 9 and 0.
constexpr int kShiftedDigits[] = {Qt::Key_ParenRight,  Qt::Key_Exclam,    Qt::Key_At,
                                  Qt::Key_NumberSign,  Qt::Key_Dollar,    Qt::Key_Percent,
                                  Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk,
                                  Qt::Key_ParenLeft};

// The keypad's own keys (with the keypad modifier).
constexpr Mapping kKeypad[] = {
    {Qt::Key_Asterisk, vk::Multiply, false}, {Qt::Key_Plus, vk::Add, false},
    {Qt::Key_Minus, vk::Subtract, false},    {Qt::Key_Period, vk::Decimal, false},
    {Qt::Key_Comma, vk::Decimal, false},     {Qt::Key_Slash, vk::Divide, true},
    {Qt::Key_Enter, vk::Return, true},
};

// Keypad keys are tried before everything else, so one Qt key can map two ways: Key_Asterisk with
// the keypad modifier is vk::Multiply, without it the shifted-digit table gives '8' (its index 8).
// A keypad key not in kKeypad, such as a navigation key, falls through to the general cases below.
std::optional<Mapping> mappingOf(int key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers & Qt::KeypadModifier;
  if (keypad) {
    // Keypad digits count up from vk::Numpad0: Key_7 gives Numpad0 + 7.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
      return Mapping{key, static_cast<std::uint8_t>(vk::Numpad0 + (key - Qt::Key_0)), false};
    for (const Mapping& m : kKeypad)
      if (m.qt == key) return m;
  }
  // Letters use their uppercase ASCII code as the virtual key: Key_C gives 'A' + 2, that is 'C'.
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return Mapping{key, static_cast<std::uint8_t>('A' + (key - Qt::Key_A)), false};
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return Mapping{key, static_cast<std::uint8_t>('0' + (key - Qt::Key_0)), false};
  // The table's index is the digit: Key_At sits at index 2 and gives '2', Key_ParenRight at index
  // 0 gives '0'.
  for (int i = 0; i < 10; ++i)
    if (kShiftedDigits[i] == key) return Mapping{key, static_cast<std::uint8_t>('0' + i), false};
  // F1 to F24 are one Qt range, counted on from vk::F1 by the same offset: Key_F5 gives vk::F1 +
  // 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return Mapping{key, static_cast<std::uint8_t>(vk::F1 + (key - Qt::Key_F1)), false};
  for (const Mapping& m : kKeys)
    if (m.qt == key) {
      Mapping out = m;
      // Without Num Lock the keypad's digits arrive as navigation keys: not extended.
      if (keypad) out.extended = false;
      return out;
    }
  // No virtual key for this Qt key, so RemoteKeyOf sends nothing for it.
  return std::nullopt;
}

}  // namespace viewerkeys_cpp

// Only the virtual key, scan code and flags are set here; the mapping decides whether anything is
// sent at all.
std::optional<RemoteKey> RemoteKeyOf(int qtKey, Qt::KeyboardModifiers modifiers,
                                     quint32 nativeScanCode, bool up) {
  const std::optional<viewerkeys_cpp::Mapping> m = viewerkeys_cpp::mappingOf(qtKey, modifiers);
  if (!m) return std::nullopt;
  // Example for the scan code below: X key code 38 becomes 30, while key codes of 8 or less, or of
  // 136 and more, leave scanCode as a default-built RemoteKey holds it.
  RemoteKey k;
  k.virtualKey = m->vk;
  // The X server's key codes are the set-1 scan codes plus 8 for the keys of the main block.
  if (nativeScanCode > 8 && nativeScanCode < 8 + 0x80)
    k.scanCode = static_cast<std::uint8_t>(nativeScanCode - 8);
  bool extended = m->extended;
  // The right Ctrl and Alt (X key codes 105 and 108) are the extended ones.
  if (nativeScanCode == 105 || nativeScanCode == 108) extended = true;
  // Both bits can be set together: a right Ctrl released carries kRemoteKeyExtended |
  // kRemoteKeyUp.
  k.flags = (extended ? kRemoteKeyExtended : 0) | (up ? kRemoteKeyUp : 0);
  return k;
}

std::optional<RemoteKey> RemoteKeyOf(const QKeyEvent& e) {
  // Only a KeyRelease counts as up; every other event type is sent as a press.
  return RemoteKeyOf(e.key(), e.modifiers(), e.nativeScanCode(), e.type() == QEvent::KeyRelease);
}
