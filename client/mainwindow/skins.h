#pragma once
// The main window's skins: the skin file loaded through the theme engine (at start when
// private.ini [theme] says so, by the skin command, removed by its own command, unloaded at
// the end), the names of its colour schemes in menu order (the string pool ElStringPool1),
// and the colour-scheme menu Color1, whose items carry their index as Tag. Every choice is
// written to private.ini [theme] (theme, file, ColorScheme). Main thread only.
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/theme/themeengine.h"

class QAction;
class QMenu;
class QWidget;

class MainWindowSkins {
 public:
  // The menu the schemes are listed in, the owner of its items and what their click runs.
  void Attach(QMenu* color1, QObject* owner, std::function<void(QAction*)> clicked);

  // The start-up step: with [theme] theme "1", the file is loaded and the stored scheme
  // (0 when it is no number) activated.
  void LoadAtStart(bool xpOrLater, bool win9xClassic);
  // The skin file the user chose (steps after the file dialog): the loaded file again does
  // nothing; any other is written to private.ini with scheme 0 and skin on, the old skin
  // goes, and the new one is loaded with its first scheme. A file that does not load leaves
  // no skin (and private.ini naming it).
  void Choose(const QString& path);
  // The skin off: no schemes, theme "0".
  void Remove();
  // Color1 rebuilt from `names`, the item at `index` checked and its scheme activated; an
  // index beyond the names activates the first and writes "0".
  void BuildColorSchemeMenu(const QStringList& names, int index);
  // A scheme's item was clicked.
  void ColorClicked(const QAction* item);
  // After the message loop.
  void Unload();

  theme::SkinHandle Handle() const { return handle_; }
  const QStringList& StringPool() const { return pool_; }
  QList<QAction*> SchemeItems() const;

 private:
  void ClearSchemeItems();
  void Forget();

  QPointer<QMenu> color1_;
  QPointer<QObject> owner_;
  std::function<void(QAction*)> clicked_;
  QStringList pool_;  // ElStringPool1
  theme::SkinHandle handle_ = 0;
};

// How the skin command asks for a file: the title, the file the settings name; nothing when
// the user cancels. The program shows a file dialog; tests put their answer in.
using SkinFileQuestion = std::function<std::optional<QString>(QWidget* owner, const QString& title,
                                                              const QString& current)>;
void SetSkinFileQuestion(SkinFileQuestion ask);
std::optional<QString> AskSkinFile(QWidget* owner, const QString& title, const QString& current);
