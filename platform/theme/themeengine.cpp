/*
 * Keeps loaded skin files under increasing handles and puts one scheme on the application by
 * setting its palette and a style sheet built from that palette. The look from before the first
 * activation is saved, and Deactivate restores it, also when the active skin is unloaded. Engine
 * returns the test engine when one was set, else one program-wide SkinEngine.
 */
#include "platform/theme/themeengine.h"

#include <QApplication>

namespace theme {

QStringList BoundedSchemeList(const QStringList& names) {
  QStringList out;
  // Example: names 'A' and 'Blue' use 1 + 2 + 5 = 8 characters; the first name that would pass 800
  // ends the list, and shorter later names are dropped with it.
  int used = 1;  // the empty name that ends the list
  for (const QString& n : names) {
    const int need = static_cast<int>(n.size()) + 1;
    if (used + need > ThemeEngine::kSchemeListChars) break;
    used += need;
    out.append(n);
  }
  return out;
}

SkinHandle SkinEngine::LoadSkin(const QString& path) {
  std::optional<SkinFile> skin = SkinFile::Read(path);
  if (!skin) return 0;
  const SkinHandle h = next_++;
  skins_.emplace(h, std::move(*skin));
  return h;
}

void SkinEngine::UnloadSkin(SkinHandle skin) {
  if (skin == active_) Deactivate();
  skins_.erase(skin);
}

QStringList SkinEngine::ColorSchemes(SkinHandle skin) {
  const auto it = skins_.find(skin);
  return it == skins_.end() ? QStringList() : BoundedSchemeList(it->second.SchemeNames());
}

bool SkinEngine::ActivateScheme(SkinHandle skin, const QString& scheme) {
  const auto it = skins_.find(skin);
  if (it == skins_.end() || !qApp) return false;
  const int index = it->second.IndexOf(scheme);
  if (index < 0) return false;
  if (active_ == 0) {
    plainPalette_ = QApplication::palette();
    plainStyleSheet_ = qApp->styleSheet();
  }
  const QPalette p = it->second.PaletteFor(index, plainPalette_);
  QApplication::setPalette(p);
  qApp->setStyleSheet(it->second.StyleSheetFor(p));
  active_ = skin;
  return true;
}

void SkinEngine::Deactivate() {
  if (active_ == 0 || !qApp) return;
  active_ = 0;
  QApplication::setPalette(plainPalette_);
  qApp->setStyleSheet(plainStyleSheet_);
}

namespace {
ThemeEngine* chosen = nullptr;
}  // namespace

ThemeEngine& Engine() {
  static SkinEngine program;
  return chosen ? *chosen : program;
}

void SetThemeEngine(ThemeEngine* engine) {
  chosen = engine;
}

}  // namespace theme
