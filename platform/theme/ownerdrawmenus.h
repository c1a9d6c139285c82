#pragma once
// Owner-drawn menus: every menu item of the program is measured and painted by a painter of
// the program's own, as owner-drawn menu items are. One proxy style on the application hands
// each item of each QMenu to the painter the menu was given (SetMenuPainter), or else to the
// program's default painter; the rest of the look stays the base style's. The menus have no
// margins or frame of their own, so that an item's rectangle starts at the menu's corner.
// A separator added to a menu becomes an item with the caption "-" that cannot be chosen,
// which the painters draw as a separator. As the system does for owner-drawn items, the menu
// widens what a painter measures by a check mark's room, and by the room of a shortcut's text
// and a sub-menu's arrow where the item has them; the painter draws in the item's font, the
// one it measured with.
//
// Main thread only.
#include <QFont>
#include <QProxyStyle>
#include <QRect>
#include <QString>

class QAction;
class QMenu;
class QPainter;

namespace theme {

// What an item is measured by.
struct MenuItemFacts {
  QString caption;   // the item's text without the shortcut
  QString shortcut;  // the shortcut's text; empty for none
  bool separator = false;
  QFont font;
};

struct MenuItemPaint {
  QPainter* canvas = nullptr;
  QRect rect;  // in the menu's coordinates
  bool selected = false;
  bool checked = false;
  const QMenu* menu = nullptr;
  const QAction* item = nullptr;
  QString shortcut;
};

class MenuPainter {
 public:
  virtual ~MenuPainter() = default;
  virtual void DrawItem(const MenuItemPaint& paint) = 0;
  virtual QSize MeasureItem(const QMenu* menu, const MenuItemFacts& item) = 0;
};

class OwnerDrawMenuStyle : public QProxyStyle {
 public:
  // Takes `base` (a Fusion style when null).
  explicit OwnerDrawMenuStyle(QStyle* base = nullptr);

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override;
};

// Puts the owner-drawing style on the application (once) and makes `painter` the painter of
// every menu that has none of its own. The painter must outlive its use.
void InstallOwnerDrawMenus(MenuPainter* painter);
// The menu's own painter (nullptr: the default one again).
void SetMenuPainter(QMenu* menu, MenuPainter* painter);
// How many menu items were painted by the base style because no painter took them.
int DefaultPaintedMenuItems();

}  // namespace theme
