#pragma once
// The virtual key codes remote key commands carry, and their X key symbols.
#include <cstdint>

namespace media {

namespace vk {
inline constexpr std::uint8_t Back = 0x08, Tab = 0x09, Return = 0x0d, Shift = 0x10, Control = 0x11,
                              Menu = 0x12, Pause = 0x13, Capital = 0x14, Escape = 0x1b,
                              Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24,
                              Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Snapshot = 0x2c,
                              Insert = 0x2d, Delete = 0x2e, LWin = 0x5b, RWin = 0x5c, Apps = 0x5d,
                              Numpad0 = 0x60, Multiply = 0x6a, Add = 0x6b, Subtract = 0x6d,
                              Decimal = 0x6e, Divide = 0x6f, F1 = 0x70, F24 = 0x87, NumLock = 0x90,
                              Scroll = 0x91, LShift = 0xa0, RShift = 0xa1, LControl = 0xa2,
                              RControl = 0xa3, LMenu = 0xa4, RMenu = 0xa5, Oem1 = 0xba,
                              OemPlus = 0xbb, OemComma = 0xbc, OemMinus = 0xbd, OemPeriod = 0xbe,
                              Oem2 = 0xbf, Oem3 = 0xc0, Oem4 = 0xdb, Oem5 = 0xdc, Oem6 = 0xdd,
                              Oem7 = 0xde;
}  // namespace vk

// The key symbol of a virtual key: the extended bit tells the navigation keys from the keypad's
// and the right Ctrl and Alt from the left, the scan code the right Shift. 0 when unmapped.
unsigned long KeysymOfVirtualKey(std::uint8_t virtualKey, std::uint8_t scanCode, bool extended);

}  // namespace media
