#include "client/store/productkey.h"

#include <QRegularExpression>
#include <climits>

#include "platform/win/registry.h"

namespace {

win::RegValue integerValue(const char* name, int value) {
  win::RegValue v;
  v.name = QString::fromLatin1(name);
  v.type = win::RegType::Integer;
  v.number = static_cast<quint32>(value);
  return v;
}

// The values a read found missing or unusable, written back with their defaults in one go
// (where the key is open).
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
    missing_.append(integerValue(name, def));
    return def;
  }
  bool boolean(const char* name, bool def) {
    if (const auto v = key_.readBool(name)) return *v;
    missing_.append(integerValue(name, def ? 1 : 0));
    return def;
  }
  const QList<win::RegValue>& missing() const { return missing_; }

 private:
  win::RegKey& key_;
  QList<win::RegValue> missing_;
};

WindowPlacement readPlacement(Defaults& values) {
  const WindowPlacement d;
  WindowPlacement p;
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

}  // namespace

ProductKey::ProductKey() : ProductKey(true) {}

ProductKey::ProductKey(bool create)
    : key_(win::registry().openKey(win::RegRoot::CurrentUser, kPath, create)) {}

ProductKey ProductKey::existing() {
  return ProductKey(false);
}

WindowPlacement ProductKey::LoadPlacement() {
  ProductKey key = existing();
  if (key) return key.placement();
  // No key yet (a first start): every value takes its default, and the key is created holding
  // them, in one write of the registry file instead of one for the key and one for the values.
  win::RegKey none;
  Defaults values(none);
  WindowPlacement p = readPlacement(values);
  key.key_ = win::registry().createKey(win::RegRoot::CurrentUser, kPath, values.missing());
  p.loaded = key.isOpen();
  return p;
}

WindowPlacement ProductKey::placement() {
  if (!key_) return WindowPlacement();
  Defaults values(key_);
  return readPlacement(values);
}

bool ProductKey::setPlacement(const WindowPlacement& p) {
  if (!key_) return false;
  // One write of the registry file for the six values.
  return key_.writeValues({integerValue("Left", p.Left), integerValue("Top", p.Top),
                           integerValue("Width", p.Width), integerValue("Height", p.Height),
                           integerValue("AutoHide", p.AutoHide ? 1 : 0),
                           integerValue("Side", p.Side)});
}

int ProductKey::lastUser() {
  if (!key_) return 0;
  Defaults values(key_);
  return values.integer("lastuser", 0);
}

std::optional<QString> ProductKey::databasePassword() const {
  return key_.readString("DatabasePassword");
}

std::optional<QString> ProductKey::debugWord() const {
  return key_.readString("DebugWord");
}

namespace productkey_cpp {

QByteArray keyFromHex(const QString& text) {
  const QString t = text.trimmed();
  static const QRegularExpression kHex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
  if (!kHex.match(t).hasMatch()) return {};
  return QByteArray::fromHex(t.toLatin1());
}

}  // namespace productkey_cpp

QByteArray ProductKey::builtInUpgradeKey() {
#ifdef TOLBRIN_UPGRADE_KEY
  return productkey_cpp::keyFromHex(QStringLiteral(TOLBRIN_UPGRADE_KEY));
#else
  return {};
#endif
}

QByteArray ProductKey::upgradeKey() const {
  if (const auto v = key_.readString("UpgradeKey")) {
    const QByteArray key = productkey_cpp::keyFromHex(*v);
    if (!key.isEmpty()) return key;
  }
  return builtInUpgradeKey();
}

std::optional<QString> ProductKey::language() const {
  return key_.readString("language");
}

bool ProductKey::setLanguage(const QString& name) {
  return key_.writeString("language", name);
}

std::optional<QString> ProductKey::installedVersion() const {
  return key_.readString("version");
}

bool ProductKey::setInstalledVersion(const QString& version) {
  return key_.writeString("version", version);
}

std::optional<QString> ProductKey::installPath() const {
  return key_.readString("path");
}

bool ProductKey::setInstallPath(const QString& path) {
  return key_.writeString("path", path);
}
