#pragma once
// Visual styles for the contact bar's strips and buttons: the push-button look in its
// normal (1), hot (2) and pressed (3) states. Without a theme (the default) the controls draw
// their own bevels and edges.
#include <QRect>
#include <cstdint>

class QPainter;
class QWidget;

// An open set of theme data; 0 means none is open.
using ThemeHandle = std::uintptr_t;

class ButtonTheme {
 public:
  virtual ~ButtonTheme() = default;
  // Opens the push-button theme data for `control`; 0 when visual styles are not in use.
  virtual ThemeHandle Open(QWidget* control) { return 0; }
  virtual void Close(ThemeHandle handle) {}
  // Draws the push-button part in `state` (1 normal, 2 hot, 3 pressed) over `rect`.
  virtual void DrawPushButton(ThemeHandle handle, QPainter& p, const QRect& rect, int state,
                              const QWidget* control) {}
};

// The theme in use; the no-theme default until SetButtonTheme puts another in place.
ButtonTheme& CurrentButtonTheme();
// Puts `theme` in use (nullptr: no theme; the caller keeps ownership) and tells every
// contact bar that the theme changed, so that its headers and buttons open their data again.
void SetButtonTheme(ButtonTheme* theme);
// The theme-changed notice alone (the platform's style changed under the same theme).
void NotifyButtonThemeChanged();
