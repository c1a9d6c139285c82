#pragma once
// The push-button look of the application's QStyle, for desktops whose style should show in
// the contact bar.
#include "platform/outlookbar/buttontheme.h"

class StyleButtonTheme : public ButtonTheme {
 public:
  ThemeHandle Open(QWidget* control) override;
  void Close(ThemeHandle handle) override {}
  void DrawPushButton(ThemeHandle handle, QPainter& p, const QRect& rect, int state,
                      const QWidget* control) override;
};
