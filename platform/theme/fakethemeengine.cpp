/*
 * Test engine that records calls: known paths load into new handles counted by loads, and
 * activation checks the scheme against the loaded skin's bounded list.
 */
#include "platform/theme/fakethemeengine.h"

namespace theme {

SkinHandle FakeThemeEngine::LoadSkin(const QString& path) {
  if (!known_.count(path)) return 0;
  ++loads;
  const SkinHandle h = next_++;
  loaded_[h] = path;
  return h;
}

void FakeThemeEngine::UnloadSkin(SkinHandle skin) {
  loaded_.erase(skin);
}

QStringList FakeThemeEngine::ColorSchemes(SkinHandle skin) {
  const auto it = loaded_.find(skin);
  return it == loaded_.end() ? QStringList() : BoundedSchemeList(known_[it->second]);
}

bool FakeThemeEngine::ActivateScheme(SkinHandle skin, const QString& scheme) {
  // A scheme that falls past the list bound is refused too.
  if (!ColorSchemes(skin).contains(scheme)) return false;
  active = scheme;
  return true;
}

}  // namespace theme
