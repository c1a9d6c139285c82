#include "platform/theme/ownerdrawmenus.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include "platform/win/messages.h"

namespace theme {

namespace ownerdrawmenus_cpp {

constexpr char kPainterProperty[] = "tolbrinMenuPainter";
// What the menu itself adds to the width a painter measures, as the system does for an
// owner-drawn item: the room of a check mark (the painters draw the caption past it), the
// shortcut's text with a gap before it, and a sub-menu's arrow.
constexpr int kCheckRoom = 14;
constexpr int kShortcutGap = 12;
constexpr int kArrowRoom = 8;
MenuPainter* defaultPainter = nullptr;
int defaultPainted = 0;

MenuPainter* PainterOf(const QWidget* widget) {
  const auto* menu = qobject_cast<const QMenu*>(widget);
  if (!menu) return nullptr;
  const QVariant own = menu->property(kPainterProperty);
  if (own.isValid())
    if (auto* p = static_cast<MenuPainter*>(own.value<void*>())) return p;
  return defaultPainter;
}

// The option's text is the caption, a tab, and the shortcut's text.
void SplitText(const QString& text, QString& caption, QString& shortcut) {
  const qsizetype tab = text.indexOf(u'\t');
  caption = tab < 0 ? text : text.left(tab);
  shortcut = tab < 0 ? QString() : text.mid(tab + 1);
}

// A separator becomes what the program's menus know as one: an item with the caption "-",
// which cannot be chosen. A style sheet would otherwise draw real separators itself, past
// the owner drawing.
class SeparatorItems : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    win::eventTaken(e);
    if (e->type() == QEvent::ActionAdded && qobject_cast<QMenu*>(watched)) {
      QAction* a = static_cast<QActionEvent*>(e)->action();
      if (a && a->isSeparator()) {
        a->setSeparator(false);
        a->setText(QStringLiteral("-"));
        a->setEnabled(false);
      }
    }
    return false;
  }
};

}  // namespace ownerdrawmenus_cpp

OwnerDrawMenuStyle::OwnerDrawMenuStyle(QStyle* base)
    : QProxyStyle(base ? base : QStyleFactory::create(QStringLiteral("Fusion"))) {}

void OwnerDrawMenuStyle::drawControl(ControlElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
  using namespace ownerdrawmenus_cpp;
  if (element == CE_MenuItem) {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const auto* menu = qobject_cast<const QMenu*>(widget);
    MenuPainter* owner = PainterOf(widget);
    const QAction* action = menu ? menu->actionAt(option->rect.center()) : nullptr;
    if (item && owner && action) {
      MenuItemPaint paint;
      paint.canvas = painter;
      paint.rect = option->rect;
      paint.selected = (option->state & State_Selected) && action->isEnabled();
      paint.checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
      paint.menu = menu;
      paint.item = action;
      QString caption;
      SplitText(item->text, caption, paint.shortcut);
      painter->save();
      // The item is drawn in the font it was measured with (the item's, else the menu's).
      painter->setFont(item->font);
      owner->DrawItem(paint);
      painter->restore();
      return;
    }
    ++defaultPainted;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

QSize OwnerDrawMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                           const QSize& size, const QWidget* widget) const {
  using namespace ownerdrawmenus_cpp;
  if (type == CT_MenuItem) {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (MenuPainter* owner = PainterOf(widget); owner && item) {
      MenuItemFacts facts;
      SplitText(item->text, facts.caption, facts.shortcut);
      facts.separator = item->menuItemType == QStyleOptionMenuItem::Separator ||
                        facts.caption == QLatin1String("-");
      facts.font = item->font;
      QSize measured = owner->MeasureItem(qobject_cast<const QMenu*>(widget), facts);
      if (!facts.separator) {
        measured.rwidth() += kCheckRoom;
        if (!facts.shortcut.isEmpty())
          measured.rwidth() +=
              QFontMetrics(item->font).horizontalAdvance(facts.shortcut) + kShortcutGap;
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) measured.rwidth() += kArrowRoom;
      }
      return measured;
    }
  }
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int OwnerDrawMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                    const QWidget* widget) const {
  if (ownerdrawmenus_cpp::PainterOf(widget)) {
    switch (metric) {
      case PM_MenuHMargin:
      case PM_MenuVMargin:
      case PM_MenuPanelWidth:
      case PM_MenuDesktopFrameWidth:
        return 0;
      default:
        break;
    }
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

void InstallOwnerDrawMenus(MenuPainter* painter) {
  ownerdrawmenus_cpp::defaultPainter = painter;
  // Once: a skin's style sheet later wraps the application's style, which stays ours below.
  static bool installed = false;
  if (!qApp || installed) return;
  installed = true;
  QApplication::setStyle(new OwnerDrawMenuStyle());
  qApp->installEventFilter(new ownerdrawmenus_cpp::SeparatorItems(qApp));
}

void SetMenuPainter(QMenu* menu, MenuPainter* painter) {
  if (menu)
    menu->setProperty(ownerdrawmenus_cpp::kPainterProperty,
                      QVariant::fromValue(static_cast<void*>(painter)));
}

int DefaultPaintedMenuItems() {
  return ownerdrawmenus_cpp::defaultPainted;
}

}  // namespace theme
