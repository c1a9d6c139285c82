#pragma once
// The theme data a strip or button holds while it follows visual styles: open while
// UseXPThemes is on (and the theme in use has any), closed when switched off or destroyed.
#include "platform/outlookbar/buttontheme.h"

class QWidget;

class ControlTheme {
 public:
  // Opens the data for `control` at once.
  explicit ControlTheme(QWidget* control);
  ~ControlTheme();
  ControlTheme(const ControlTheme&) = delete;
  ControlTheme& operator=(const ControlTheme&) = delete;

  bool UseXPThemes() const { return use_; }
  // Opens or closes the data; false when `on` was already in force.
  bool SetUseXPThemes(bool on);
  ThemeHandle Handle() const { return handle_; }
  // Whether to draw through the theme: switched on and data open.
  bool Themed() const { return use_ && handle_; }
  // The theme changed: close the data and, while switched on, open it again.
  void Reopen();

 private:
  void open();
  void close();

  QWidget* control_;
  bool use_ = true;
  ThemeHandle handle_ = 0;
};
