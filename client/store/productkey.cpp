#include "client/store/productkey.h"

#include <climits>

#include "platform/win/registry.h"

namespace {

// The values a read found missing or unusable, written back with their defaults in one go.
class Defaults {
 public:
  explicit Defaults(win::RegKey& key) : key_(key) {}
  ~Defaults() {
    if (!missing_.isEmpty()) key_.writeValues(missing_);
  }

  // The integer value, or `def` (to be written back) when it cannot be read or is out of
  // `[lo, hi]`.
  int integer(const char* name, int def, int lo = INT_MIN, int hi = INT_MAX) {
    const auto v = key_.readInteger(name);
    if (v && *v >= lo && *v <= hi) return *v;
    add(name, def);
    return def;
  }
  bool boolean(const char* name, bool def) {
    if (const auto v = key_.readBool(name)) return *v;
    add(name, def ? 1 : 0);
    return def;
  }

 private:
  void add(const char* name, int value) {
    win::RegValue v;
    v.name = QString::fromLatin1(name);
    v.type = win::RegType::Integer;
    v.number = static_cast<quint32>(value);
    missing_.append(v);
  }
  win::RegKey& key_;
  QList<win::RegValue> missing_;
};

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
  Defaults values(key_);
  p.Left = values.integer("Left", d.Left);
  p.Top = values.integer("Top", d.Top);
  p.Width = values.integer("Width", d.Width);
  p.Height = values.integer("Height", d.Height);
  p.AutoHide = values.boolean("AutoHide", d.AutoHide);
  // Only the four sides exist; anything else would dock nowhere.
  p.Side = values.integer("Side", d.Side, 0, 3);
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
  if (!key_) return 0;
  Defaults values(key_);
  return values.integer("lastuser", 0);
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
