#include "client/store/settings.h"

#include <algorithm>

#include "client/store/databaseschema.h"
#include "client/store/programfolder.h"
#include "platform/win/inifile.h"
#include "platform/win/ownerfiles.h"
#include "platform/win/strtoint.h"

namespace {

// The user's own settings: owner-only when written, and narrowed when an earlier build left
// the file readable to every user of the machine.
win::IniFile privateIni() {
  const QString file = ProgramFile("private.ini");
  win::NarrowToOwner(file);
  win::IniFile ini(file);
  ini.SetFileMode(0600);
  return ini;
}

// Sizes of the buffers the values are read into (characters + 1).
constexpr int kLastUserLimit = 18;
constexpr int kThemeFileLimit = 320;
constexpr int kColorSchemeLimit = 3;

}  // namespace

WindowPlacement LoadWindowPlacement(QSize screen) {
  WindowPlacement p = ProductKey::LoadPlacement();
  if (!p.loaded) return p;
  if (p.Left >= screen.width() - 80) p.Left = screen.width() - 96;
  if (p.Top >= screen.height() - 160) p.Top = screen.height() - 220;
  return p;
}

bool SaveWindowPlacement(const WindowPlacement& p) {
  return ProductKey().setPlacement(p);
}

QByteArray ReadDebugWord() {
  const ProductKey key = ProductKey::existing();
  const QByteArray word = key.debugWord().value_or(QString()).trimmed().toUpper().toLatin1();
  // The keys of the word are letters and digits, which a key release reports as themselves.
  const bool typeable = !word.isEmpty() && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
  return typeable ? word : QByteArray("DOZIR");
}

int ReadRegistryLastUser() {
  return ProductKey().lastUser();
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
  const auto v = ProductKey::existing().databasePassword();
  // An empty key would leave the tables unencrypted; it counts as no setting.
  if (v && !v->isEmpty()) return *v;
  return QString::fromLatin1(kDefaultDatabasePassword);
}
