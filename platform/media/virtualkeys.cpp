#include "platform/media/virtualkeys.h"

#include <X11/keysym.h>

namespace media {

unsigned long KeysymOfVirtualKey(std::uint8_t v, std::uint8_t scan, bool extended) {
  if (v >= '0' && v <= '9') return XK_0 + (v - '0');
  if (v >= 'A' && v <= 'Z') return XK_a + (v - 'A');
  if (v >= vk::F1 && v <= vk::F24) return XK_F1 + (v - vk::F1);
  if (v >= vk::Numpad0 && v <= vk::Numpad0 + 9) return XK_KP_0 + (v - vk::Numpad0);
  // Keys that are the keypad's without the extended bit and the main block's with it.
  struct Pair {
    std::uint8_t vk;
    unsigned long main, keypad;
  };
  static constexpr Pair kTwoPlaces[] = {
      {vk::Prior, XK_Prior, XK_KP_Prior},    {vk::Next, XK_Next, XK_KP_Next},
      {vk::End, XK_End, XK_KP_End},          {vk::Home, XK_Home, XK_KP_Home},
      {vk::Left, XK_Left, XK_KP_Left},       {vk::Up, XK_Up, XK_KP_Up},
      {vk::Right, XK_Right, XK_KP_Right},    {vk::Down, XK_Down, XK_KP_Down},
      {vk::Insert, XK_Insert, XK_KP_Insert}, {vk::Delete, XK_Delete, XK_KP_Delete},
  };
  for (const Pair& p : kTwoPlaces)
    if (p.vk == v) return extended ? p.main : p.keypad;
  switch (v) {
    case vk::Return:  // the keypad's Enter is the extended one
      return extended ? XK_KP_Enter : XK_Return;
    case vk::Shift:
      return scan == 0x36 ? XK_Shift_R : XK_Shift_L;
    case vk::Control:
      return extended ? XK_Control_R : XK_Control_L;
    case vk::Menu:
      return extended ? XK_Alt_R : XK_Alt_L;
    default:
      break;
  }
  struct One {
    std::uint8_t vk;
    unsigned long keysym;
  };
  static constexpr One kOnePlace[] = {
      {vk::Back, XK_BackSpace},       {vk::Tab, XK_Tab},
      {vk::Pause, XK_Pause},          {vk::Capital, XK_Caps_Lock},
      {vk::Escape, XK_Escape},        {vk::Space, XK_space},
      {vk::Snapshot, XK_Print},       {vk::LWin, XK_Super_L},
      {vk::RWin, XK_Super_R},         {vk::Apps, XK_Menu},
      {vk::Multiply, XK_KP_Multiply}, {vk::Add, XK_KP_Add},
      {vk::Subtract, XK_KP_Subtract}, {vk::Decimal, XK_KP_Decimal},
      {vk::Divide, XK_KP_Divide},     {vk::NumLock, XK_Num_Lock},
      {vk::Scroll, XK_Scroll_Lock},   {vk::LShift, XK_Shift_L},
      {vk::RShift, XK_Shift_R},       {vk::LControl, XK_Control_L},
      {vk::RControl, XK_Control_R},   {vk::LMenu, XK_Alt_L},
      {vk::RMenu, XK_Alt_R},          {vk::Oem1, XK_semicolon},
      {vk::OemPlus, XK_equal},        {vk::OemComma, XK_comma},
      {vk::OemMinus, XK_minus},       {vk::OemPeriod, XK_period},
      {vk::Oem2, XK_slash},           {vk::Oem3, XK_grave},
      {vk::Oem4, XK_bracketleft},     {vk::Oem5, XK_backslash},
      {vk::Oem6, XK_bracketright},    {vk::Oem7, XK_apostrophe},
  };
  for (const One& o : kOnePlace)
    if (o.vk == v) return o.keysym;
  return 0;
}

}  // namespace media
