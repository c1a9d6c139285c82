/*
 * Opens an X display, picks the first slave keyboard and the first slave pointer that are not the
 * XTest extension's own devices, and plays key and motion events through them with XTest's device
 * calls. Each event is followed by XSync, so the server has it when the call returns. Key codes
 * pressed and not yet released are kept in a set, and the destructor releases each one before it
 * closes the devices and the display. Pointer position and button state are read back from the
 * root window, whoever moved or pressed them.
 */
#include "userinput.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
// clang-format on

#include <set>

// The display, the two opened devices (null when none was found) and the key codes now held down.
struct UserInput::Parts {
  Display* display = nullptr;
  XDevice* keyboard = nullptr;
  XDevice* pointer = nullptr;
  std::set<unsigned> down;
};

UserInput::UserInput(const std::string& display) : parts_(std::make_unique<Parts>()) {
  Display* d = parts_->display = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (!d) return;
  const Atom testDevice = XInternAtom(d, "XTEST Device", True);
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(d, XIAllDevices, &count);
  for (int i = 0; devices && i < count; ++i) {
    const int use = devices[i].use;
    // Only slave keyboards and pointers are considered; once a slot is filled, later devices of
    // that kind are skipped, so the first one found wins.
    XDevice** slot = use == XISlaveKeyboard  ? &parts_->keyboard
                     : use == XISlavePointer ? &parts_->pointer
                                             : nullptr;
    if (!slot || *slot) continue;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // A device is XTest's when it carries the XTEST Device property with a nonzero first byte; if
    // the server lacks that atom, it is interned only-if-exists and stays 0, so no device is
    // treated as one.
    const bool test =
        testDevice &&
        XIGetProperty(d, devices[i].deviceid, testDevice, 0, 1, False, AnyPropertyType, &type,
                      &format, &items, &after, &data) == Success &&
        data && items > 0 && data[0] != 0;
    if (data) XFree(data);
    if (!test) *slot = XOpenDevice(d, devices[i].deviceid);
  }
  if (devices) XIFreeDeviceInfo(devices);
}

UserInput::~UserInput() {
  Display* d = parts_->display;
  if (!d) return;
  if (parts_->keyboard) {
    for (unsigned code : parts_->down)
      XTestFakeDeviceKeyEvent(d, parts_->keyboard, code, False, nullptr, 0, CurrentTime);
    XSync(d, False);
    XCloseDevice(d, parts_->keyboard);
  }
  if (parts_->pointer) XCloseDevice(d, parts_->pointer);
  XCloseDisplay(d);
}

bool UserInput::Available() const {
  return parts_->display && parts_->keyboard && parts_->pointer;
}

void UserInput::Key(unsigned long keysym, bool down) {
  if (!parts_->display || !parts_->keyboard) return;
  const unsigned code = XKeysymToKeycode(parts_->display, keysym);
  // A keysym with no keycode on this display sends nothing and is not recorded as down.
  if (!code) return;
  XTestFakeDeviceKeyEvent(parts_->display, parts_->keyboard, code, down ? True : False, nullptr, 0,
                          CurrentTime);
  XSync(parts_->display, False);
  if (down)
    parts_->down.insert(code);
  else
    parts_->down.erase(code);
}

void UserInput::MoveTo(int x, int y) {
  if (!parts_->display || !parts_->pointer) return;
  int axes[2] = {x, y};
  // False selects absolute motion, so x and y are screen coordinates rather than a step from the
  // current position.
  XTestFakeDeviceMotionEvent(parts_->display, parts_->pointer, False, 0, axes, 2, CurrentTime);
  XSync(parts_->display, False);
}

namespace {
unsigned PointerState(Display* d, int* x, int* y) {
  Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
  if (x) *x = rx;
  if (y) *y = ry;
  return mask;
}
}  // namespace

std::pair<int, int> UserInput::PointerAt() const {
  // Stays at (-1, -1) when no display could be opened.
  int x = -1, y = -1;
  if (parts_->display) PointerState(parts_->display, &x, &y);
  return {x, y};
}

bool UserInput::ButtonDown(int button) const {
  if (!parts_->display || button < 1 || button > 5) return false;
  // Button masks are consecutive bits starting at Button1Mask, so button 3, for example, is tested
  // with Button1Mask << 2.
  return (PointerState(parts_->display, nullptr, nullptr) & (Button1Mask << (button - 1))) != 0;
}
