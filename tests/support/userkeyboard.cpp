/*
 * Opens an X display, finds the first slave keyboard that is not the XTest extension's own, and
 * plays key presses and releases through it with XTest, syncing after each so the server has it
 * when the call returns. Codes pressed and not yet released are remembered, and the destructor
 * releases them before it closes the device and the display. Without a display or such a keyboard,
 * every call does nothing.
 */
#include "userkeyboard.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
// clang-format on

#include <cstring>
#include <set>

struct UserKeyboard::Parts {
  Display* display = nullptr;
  XDevice* keyboard = nullptr;
  std::set<unsigned> down;
};

UserKeyboard::UserKeyboard(const std::string& display) : parts_(std::make_unique<Parts>()) {
  parts_->display = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (!parts_->display) return;
  const Atom testDevice = XInternAtom(parts_->display, "XTEST Device", True);
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(parts_->display, XIAllDevices, &count);
  // The search stops at the first keyboard opened; a failed XOpenDevice leaves the slot null, and
  // the search goes on.
  for (int i = 0; devices && i < count && !parts_->keyboard; ++i) {
    if (devices[i].use != XISlaveKeyboard) continue;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // A nonzero first byte of XTEST Device marks the extension's own keyboard, which is skipped;
    // if the server has no such atom, every slave keyboard qualifies.
    const bool test =
        testDevice &&
        XIGetProperty(parts_->display, devices[i].deviceid, testDevice, 0, 1, False,
                      AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
        data && items > 0 && data[0] != 0;
    if (data) XFree(data);
    if (!test) parts_->keyboard = XOpenDevice(parts_->display, devices[i].deviceid);
  }
  if (devices) XIFreeDeviceInfo(devices);
}

UserKeyboard::~UserKeyboard() {
  if (!parts_->display) return;
  if (parts_->keyboard) {
    // Released before closing, so the server is not left with a key held down after the test ends.
    for (unsigned code : parts_->down)
      XTestFakeDeviceKeyEvent(parts_->display, parts_->keyboard, code, False, nullptr, 0,
                              CurrentTime);
    XSync(parts_->display, False);
    XCloseDevice(parts_->display, parts_->keyboard);
  }
  XCloseDisplay(parts_->display);
}

bool UserKeyboard::Available() const {
  return parts_->display && parts_->keyboard;
}

void UserKeyboard::Key(unsigned long keysym, bool down) {
  if (!Available()) return;
  const unsigned code = XKeysymToKeycode(parts_->display, keysym);
  // Key symbols without a code in this display's keyboard map do nothing and are not recorded.
  if (!code) return;
  XTestFakeDeviceKeyEvent(parts_->display, parts_->keyboard, code, down ? True : False, nullptr, 0,
                          CurrentTime);
  XSync(parts_->display, False);
  if (down)
    parts_->down.insert(code);
  else
    parts_->down.erase(code);
}
