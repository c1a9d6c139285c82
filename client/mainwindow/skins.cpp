/*
 * Loads, switches and removes the window skin through the theme engine, and keeps the
 * colour-scheme submenu in step with it. handle_ is non-zero only while a skin is loaded; pool_
 * holds the scheme names in the same order as the menu's checkable items, and each item's Tag is
 * its index there. Choices are written to the settings at once, so LoadAtStart finds them at the
 * next start. The menu, the items' owner and the click callback come from Attach; without a menu
 * the schemes are still activated, but no item is shown.
 */
#include "client/mainwindow/skins.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

#include "client/store/programfolder.h"
#include "client/store/settings.h"
#include "platform/win/strtoint.h"
#include "platform/win/syscolor.h"

void MainWindowSkins::Attach(QMenu* color1, QObject* owner, std::function<void(QAction*)> clicked) {
  color1_ = color1;
  owner_ = owner;
  clicked_ = std::move(clicked);
  if (color1_) color1_->menuAction()->setVisible(false);
}

void MainWindowSkins::LoadAtStart(bool xpOrLater, bool win9xClassic) {
  const ThemeSettings t = ReadThemeSettings(xpOrLater, win9xClassic);
  // Only the value "1" turns the skin on; any other value leaves the program without a skin.
  if (t.theme != QLatin1String("1")) return;
  handle_ = theme::Engine().LoadSkin(ProgramFile(t.file));
  if (!handle_) return;
  win::SetSkinLoaded(true);
  // A stored scheme index that is not a number becomes 0.
  BuildColorSchemeMenu(theme::Engine().ColorSchemes(handle_),
                       win::StrToInt(t.ColorScheme).value_or(0));
}

void MainWindowSkins::Choose(const QString& path) {
  if (path == ReadThemeSettings(true, false).file && handle_) return;
  // The settings are written before the load is tried, so a file that fails to load is still the
  // one stored.
  WriteThemeFile(path);
  WriteColorScheme(QStringLiteral("0"));
  WriteTheme(QStringLiteral("1"));
  if (handle_) {
    Forget();
    if (color1_) color1_->menuAction()->setVisible(false);
  }
  try {
    handle_ = theme::Engine().LoadSkin(ProgramFile(path));
    if (!handle_) return;
    win::SetSkinLoaded(true);
    BuildColorSchemeMenu(theme::Engine().ColorSchemes(handle_), 0);
  } catch (...) {
    // The program stays without a skin.
  }
}

void MainWindowSkins::Remove() {
  ClearSchemeItems();
  if (color1_) color1_->menuAction()->setVisible(false);
  pool_.clear();
  WriteTheme(QStringLiteral("0"));
  if (handle_) Forget();
}

void MainWindowSkins::BuildColorSchemeMenu(const QStringList& names, int index) {
  ClearSchemeItems();
  pool_.clear();
  for (int i = 0; i < names.size(); ++i) {
    auto* item = new QAction(names[i], owner_ ? owner_.data() : color1_.data());
    item->setCheckable(true);
    item->setChecked(i == index);
    item->setProperty("Tag", i);
    if (clicked_)
      QObject::connect(item, &QAction::triggered, item, [this, item] { clicked_(item); });
    if (color1_) color1_->addAction(item);
    pool_.append(names[i]);
  }
  if (color1_) color1_->menuAction()->setVisible(names.size() >= 2);
  if (names.isEmpty()) return;
  // An index outside the list activates the first scheme and stores 0: a stored 5 with three
  // schemes becomes scheme 0.
  if (index < 0 || index >= names.size()) {
    theme::Engine().ActivateScheme(handle_, names.first());
    WriteColorScheme(QStringLiteral("0"));
  } else {
    theme::Engine().ActivateScheme(handle_, names[index]);
  }
}

void MainWindowSkins::ColorClicked(const QAction* item) {
  int index = item ? item->property("Tag").toInt() : 0;
  const QList<QAction*> items = SchemeItems();
  for (QAction* a : items) a->setChecked(false);
  theme::Engine().Deactivate();
  // An index beyond the pool becomes the first scheme, and that is what is stored, so that
  // the next start does not meet the same bad index.
  if (index < 0 || index >= pool_.size()) index = 0;
  // The two lookups are guarded separately, since the menu's actions and pool_ need not have the
  // same count.
  if (index < items.size()) items[index]->setChecked(true);
  if (index < pool_.size()) theme::Engine().ActivateScheme(handle_, pool_[index]);
  WriteColorScheme(QString::number(index));
}

void MainWindowSkins::Unload() {
  if (handle_) Forget();
}

QList<QAction*> MainWindowSkins::SchemeItems() const {
  return color1_ ? color1_->actions() : QList<QAction*>();
}

void MainWindowSkins::ClearSchemeItems() {
  for (QAction* a : SchemeItems()) {
    if (color1_) color1_->removeAction(a);
    // The items are owned here, so each removed item is deleted, not just detached.
    delete a;
  }
}

void MainWindowSkins::Forget() {
  theme::Engine().Deactivate();
  theme::Engine().UnloadSkin(handle_);
  handle_ = 0;
  win::SetSkinLoaded(false);
}

namespace skins_cpp {
SkinFileQuestion& Question() {
  static SkinFileQuestion ask;
  return ask;
}
}  // namespace skins_cpp

void SetSkinFileQuestion(SkinFileQuestion ask) {
  skins_cpp::Question() = std::move(ask);
}

std::optional<QString> AskSkinFile(QWidget* owner, const QString& title, const QString& current) {
  // A question set through SetSkinFileQuestion replaces the dialog entirely.
  if (const SkinFileQuestion& ask = skins_cpp::Question()) return ask(owner, title, current);
  QFileDialog dialog(owner, title, current, QStringLiteral("style files(*.msstyles)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.selectFile(current);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}
