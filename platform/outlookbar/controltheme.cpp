/*
 * Holds one theme handle per control. open() fetches it only when switched on and none is held;
 * close() returns it to the current theme and clears it.
 */
#include "platform/outlookbar/controltheme.h"

ControlTheme::ControlTheme(QWidget* control) : control_(control) {
  open();
}

ControlTheme::~ControlTheme() {
  close();
}

void ControlTheme::open() {
  if (use_ && !handle_) handle_ = CurrentButtonTheme().Open(control_);
}

void ControlTheme::close() {
  if (handle_) CurrentButtonTheme().Close(handle_);
  handle_ = 0;
}

bool ControlTheme::SetUseXPThemes(bool on) {
  if (on == use_) return false;
  use_ = on;
  if (on)
    open();
  else
    close();
  return true;
}

void ControlTheme::Reopen() {
  close();
  open();
}
