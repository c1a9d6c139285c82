#include "client/store/settings.h"

#include "client/store/databaseschema.h"

#include <climits>

#include "client/store/programfolder.h"
#include "platform/win/inifile.h"
#include "platform/win/registry.h"
#include "platform/win/strtoint.h"

namespace {

win::RegKey productKey(bool create = true) {
  return win::Registry::instance().openKey(win::RegRoot::CurrentUser, kProductSettingsKey, create);
}

win::IniFile privateIni() {
  return win::IniFile(ProgramFile("private.ini"));
}

// The integer value, or `def` written back when it cannot be read or is out of `[lo, hi]`.
int readInteger(win::RegKey& key, const char* name, int def, int lo = INT_MIN, int hi = INT_MAX) {
  const auto v = key.readInteger(name);
  if (v && *v >= lo && *v <= hi) return *v;
  key.writeInteger(name, def);
  return def;
}

bool readBool(win::RegKey& key, const char* name, bool def) {
  if (const auto v = key.readBool(name)) return *v;
  key.writeBool(name, def);
  return def;
}

// Sizes of the buffers the values are read into (characters + 1).
constexpr int kLastUserLimit = 18;
constexpr int kThemeFileLimit = 320;
constexpr int kColorSchemeLimit = 3;

}  // namespace

WindowPlacement LoadWindowPlacement(QSize screen) {
  WindowPlacement p;
  win::RegKey key = productKey();
  if (!key) return p;
  const WindowPlacement d;
  p.Left = readInteger(key, "Left", d.Left);
  if (p.Left >= screen.width() - 80) p.Left = screen.width() - 96;
  p.Top = readInteger(key, "Top", d.Top);
  if (p.Top >= screen.height() - 160) p.Top = screen.height() - 220;
  p.Width = readInteger(key, "Width", d.Width);
  p.Height = readInteger(key, "Height", d.Height);
  p.AutoHide = readBool(key, "AutoHide", d.AutoHide);
  // Only the four sides exist; anything else would dock nowhere.
  p.Side = readInteger(key, "Side", d.Side, 0, 3);
  p.loaded = true;
  return p;
}

bool SaveWindowPlacement(const WindowPlacement& p) {
  win::RegKey key = productKey();
  if (!key) return false;
  bool ok = key.writeInteger("Left", p.Left);
  ok = key.writeInteger("Top", p.Top) && ok;
  ok = key.writeInteger("Width", p.Width) && ok;
  ok = key.writeInteger("Height", p.Height) && ok;
  ok = key.writeBool("AutoHide", p.AutoHide) && ok;
  ok = key.writeInteger("Side", p.Side) && ok;
  return ok;
}

int ReadRegistryLastUser() {
  win::RegKey key = productKey();
  return key ? readInteger(key, "lastuser", 0) : 0;
}

int ReadLastUser() {
  const QString text = privateIni().ReadString("user", "last", "0", kLastUserLimit);
  const int user = win::StrToInt(text).value_or(0);
  return user != 0 ? user : ReadRegistryLastUser();
}

bool WriteLastUser(int user) {
  return privateIni().WriteString("user", "last", QString::number(user));
}

ThemeSettings ReadThemeSettings(bool xpOrLater, bool win9xClassic) {
  win::IniFile ini = privateIni();
  ThemeSettings t;
  t.theme = ini.ReadString("theme", "theme", (xpOrLater || win9xClassic) ? "0" : "1");
  t.file = ini.ReadString("theme", "file", "BlueChrome.msstyles", kThemeFileLimit);
  t.ColorScheme = ini.ReadString("theme", "ColorScheme", "0", kColorSchemeLimit);
  return t;
}

bool WriteTheme(const QString& theme) {
  return privateIni().WriteString("theme", "theme", theme);
}

bool WriteThemeFile(const QString& file) {
  return privateIni().WriteString("theme", "file", file);
}

bool WriteColorScheme(const QString& scheme) {
  return privateIni().WriteString("theme", "ColorScheme", scheme);
}

QString DatabasePassword() {
  const win::RegKey key = productKey(false);
  const auto v = key.readString("DatabasePassword");
  // An empty key would leave the tables unencrypted; it counts as no setting.
  if (v && !v->isEmpty()) return *v;
  return QString::fromLatin1(kDefaultDatabasePassword);
}
