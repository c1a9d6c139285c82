#pragma once
// The client's settings outside the database: the product settings key in the registry
// (window placement, last user, database password) and private.ini in the program folder
// (last user, skin).
//
// A registry value that cannot be read (missing, or of another type) takes its default and
// the default is written back at once, value by value, so that the key is complete after the
// first start. The database password is the exception: see DatabasePassword().
#include <QSize>
#include <QString>

// HKEY_CURRENT_USER
inline constexpr char kProductSettingsKey[] = "\\Software\\Tolbrin";

struct WindowPlacement {
  int Left = 480;
  int Top = 66;
  int Width = 96;
  int Height = 450;
  bool AutoHide = false;
  int Side = 2;  // docked side: 0 left, 1 top, 2 right, 3 bottom
  // False when the settings key could not be opened: the caller keeps its window as it is.
  bool loaded = false;

  bool operator==(const WindowPlacement&) const = default;
};

// Reads the placement, moving a window that would start beyond the right or bottom edge of a
// `screen`-sized desktop back onto it.
WindowPlacement LoadWindowPlacement(QSize screen);
// Writes Left, Top, Width, Height, AutoHide and Side; false when any of them was not written.
bool SaveWindowPlacement(const WindowPlacement& placement);

// The registry's last user: 0 when the key cannot be opened.
int ReadRegistryLastUser();
// private.ini [user] last; the registry's last user when that is not a number or is 0.
int ReadLastUser();
// private.ini [user] last = the number.
bool WriteLastUser(int user);

struct ThemeSettings {
  QString theme;        // "1": skin on
  QString file;         // the skin file
  QString ColorScheme;  // index of the skin's colour scheme
};
// private.ini [theme]; the skin is off by default on XP-class and Windows 95/98 systems.
ThemeSettings ReadThemeSettings(bool xpOrLater, bool win9xClassic);
bool WriteTheme(const QString& theme);
bool WriteThemeFile(const QString& file);
bool WriteColorScheme(const QString& scheme);

// The password of the database session: the string value DatabasePassword of the product
// settings key, or the built-in default when there is none. The default is not written back,
// so no password lands in the settings in clear unless an administrator put it there.
QString DatabasePassword();
