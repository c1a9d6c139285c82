#include "client/store/productkey.h"

#include <climits>

#include "platform/win/registry.h"

namespace {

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

}  // namespace

ProductKey::ProductKey() : ProductKey(true) {}

ProductKey::ProductKey(bool create)
    : key_(win::registry().openKey(win::RegRoot::CurrentUser, kPath, create)) {}

ProductKey ProductKey::existing() {
  return ProductKey(false);
}

WindowPlacement ProductKey::placement() {
  WindowPlacement p;
  if (!key_) return p;
  const WindowPlacement d;
  p.Left = readInteger(key_, "Left", d.Left);
  p.Top = readInteger(key_, "Top", d.Top);
  p.Width = readInteger(key_, "Width", d.Width);
  p.Height = readInteger(key_, "Height", d.Height);
  p.AutoHide = readBool(key_, "AutoHide", d.AutoHide);
  // Only the four sides exist; anything else would dock nowhere.
  p.Side = readInteger(key_, "Side", d.Side, 0, 3);
  p.loaded = true;
  return p;
}

bool ProductKey::setPlacement(const WindowPlacement& p) {
  if (!key_) return false;
  bool ok = key_.writeInteger("Left", p.Left);
  ok = key_.writeInteger("Top", p.Top) && ok;
  ok = key_.writeInteger("Width", p.Width) && ok;
  ok = key_.writeInteger("Height", p.Height) && ok;
  ok = key_.writeBool("AutoHide", p.AutoHide) && ok;
  ok = key_.writeInteger("Side", p.Side) && ok;
  return ok;
}

int ProductKey::lastUser() {
  return key_ ? readInteger(key_, "lastuser", 0) : 0;
}

std::optional<QString> ProductKey::databasePassword() const {
  return key_.readString("DatabasePassword");
}

std::optional<QString> ProductKey::language() const {
  return key_.readString("language");
}

bool ProductKey::setLanguage(const QString& name) {
  return key_.writeString("language", name);
}
