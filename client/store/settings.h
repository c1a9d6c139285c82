#pragma once
// The client's settings outside the database: the product settings key in the registry
// (window placement, last user, database password; see ProductKey) and private.ini in the
// program folder (last user, skin).
#include <QSize>
#include <QString>

#include "client/store/productkey.h"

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

// The word that, typed with Ctrl, Alt and Shift held, opens the debug log: the string value
// DebugWord of the product settings key in upper case, "DOZIR" when there is none (or it
// holds no letter or digit that a key types). Nothing is written.
QByteArray ReadDebugWord();

// The password of the database session: the string value DatabasePassword of the product
// settings key, or the built-in default when there is none. The default is not written back,
// so no password lands in the settings in clear unless an administrator put it there.
QString DatabasePassword();
