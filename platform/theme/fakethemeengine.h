#pragma once
// A theme engine for tests: skins are names with a list of schemes, given beforehand; it
// notes what was asked of it and changes nothing on the screen.
#include <QStringList>
#include <map>

#include "platform/theme/themeengine.h"

namespace theme {

class FakeThemeEngine : public ThemeEngine {
 public:
  // A path that loads, with its schemes.
  void AddSkin(const QString& path, const QStringList& schemes) { known_[path] = schemes; }

  SkinHandle LoadSkin(const QString& path) override;
  void UnloadSkin(SkinHandle skin) override;
  QStringList ColorSchemes(SkinHandle skin) override;
  bool ActivateScheme(SkinHandle skin, const QString& scheme) override;
  void Deactivate() override {
    active.clear();
    ++deactivations;
  }

  int Loaded() const { return static_cast<int>(loaded_.size()); }
  QString active;  // the scheme on the program; empty for none
  int loads = 0;   // LoadSkin calls that gave a handle
  int deactivations = 0;

 private:
  std::map<QString, QStringList> known_;
  std::map<SkinHandle, QString> loaded_;
  SkinHandle next_ = 1;
};

}  // namespace theme
