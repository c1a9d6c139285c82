#pragma once
// The theme engine: loads skin files, names their colour schemes, and puts one scheme of a
// loaded skin on the whole program (its palette and its style sheet) or takes it off again.
// The program uses SkinEngine; tests put a FakeThemeEngine in its place (SetThemeEngine).
// Main thread only.
#include <QPalette>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/theme/skinfile.h"

namespace theme {

// A loaded skin; 0 is none.
using SkinHandle = std::uintptr_t;

class ThemeEngine {
 public:
  // The scheme names of one skin fit a list of this many characters, each name ending in a
  // NUL and the list in an empty name.
  static constexpr int kSchemeListChars = 800;

  virtual ~ThemeEngine() = default;
  // 0 when the file is missing or is no skin.
  virtual SkinHandle LoadSkin(const QString& path) = 0;
  virtual void UnloadSkin(SkinHandle skin) = 0;
  // The skin's schemes in its order, as many as the list holds.
  virtual QStringList ColorSchemes(SkinHandle skin) = 0;
  // Puts the named scheme of the skin on the program; false (nothing changes) when the skin
  // or the scheme is unknown.
  virtual bool ActivateScheme(SkinHandle skin, const QString& scheme) = 0;
  // The program's own look again.
  virtual void Deactivate() = 0;
};

// The names that fit the list of kSchemeListChars characters, in order.
QStringList BoundedSchemeList(const QStringList& names);

// Skin files on the application: the scheme's palette and the skin's style sheet.
class SkinEngine : public ThemeEngine {
 public:
  SkinHandle LoadSkin(const QString& path) override;
  void UnloadSkin(SkinHandle skin) override;
  QStringList ColorSchemes(SkinHandle skin) override;
  bool ActivateScheme(SkinHandle skin, const QString& scheme) override;
  void Deactivate() override;

  bool Active() const { return active_ != 0; }

 private:
  std::map<SkinHandle, SkinFile> skins_;
  SkinHandle next_ = 1;
  SkinHandle active_ = 0;
  // The look the program had before the first scheme went on.
  QPalette plainPalette_;
  QString plainStyleSheet_;
};

// The engine the program uses (a SkinEngine unless a test set another); SetThemeEngine(nullptr)
// goes back to it.
ThemeEngine& Engine();
void SetThemeEngine(ThemeEngine* engine);

}  // namespace theme
