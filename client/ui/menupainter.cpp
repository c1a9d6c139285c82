/*
 * Owner-draws menu items. A menu's image list and an item's image index are kept as dynamic Qt
 * properties on the QMenu and the QAction, and DrawMenuItem reads both back at paint time.
 * DrawMenuItem paints the background for the item's state, then either a separator line or the
 * picture and texts. SharedMenuPainter simply forwards to DrawMenuItem and MeasureMenuItem.
 * MainMenuFirstLevel repeats the same steps on a rectangle moved right of a background strip.
 * InstallProgramMenuPainter gives the theme the single shared painter.
 */
#include "client/ui/menupainter.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPolygon>

#include "client/ui/uihelpers.h"
#include "platform/vcl/imagelist.h"
#include "platform/win/syscolor.h"

namespace menupainter_cpp {

// The menu stores a raw pointer to the image list and does not own it, so the list has to outlive
// every paint of that menu.
constexpr char kImagesProperty[] = "tolbrinMenuImages";
constexpr char kIndexProperty[] = "ImageIndex";
constexpr int kHighlight = 13;  // COLOR_HIGHLIGHT
// In DrawCheckImages the tick is drawn only at this index; the other entries are blank.
constexpr int kCheckImage = 8;

// Areas to fill by left, top, right and bottom, the right and bottom edges outside (as the
// system's rectangles are); frames by their corners, both inside.
QRect Edges(int l, int t, int r, int b) {
  // Edges(0, 0, 10, 5) gives a 10 x 5 rectangle covering x 0..9, whereas Corners(0, 0, 10, 5)
  // gives an 11 x 6 one covering x 0..10.
  return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}
QRect Corners(int l, int t, int r, int b) {
  return QRect(QPoint(l, t), QPoint(r, b));
}

// r and b lie one past the last pixel: a QRect(0, 0, 100, 20) gives r = 100 and b = 20, while
// QRect::right() would give 99.
struct Box {
  int l, t, r, b;
  explicit Box(const QRect& q)
      : l(q.left()), t(q.top()), r(q.left() + q.width()), b(q.top() + q.height()) {}
};

void Fill(QPainter& c, const QRect& r, int sysColour) {
  c.fillRect(r, win::sysColor(sysColour));
}

// The raised image cell beside the sunken, highlighted caption area of a selected item.
void SelectedLook(QPainter& c, const Box& r) {
  // The image cell spans x l+1..l+18; the caption frame starts two pixels later at l+20 and runs
  // to the item's right edge.
  Draw3DRect(Corners(r.l + 1, r.t + 1, r.l + 18, r.b - 1), c, 1);
  Draw3DRect(Corners(r.l + 20, r.t + 1, r.r - 1, r.b - 1), c, 0);
  Fill(c, Edges(r.l + 20, r.t + 2, r.r - 1, r.b), kHighlight);
}

bool IsSeparator(const QAction* item) {
  // A caption of "-" counts as a separator as well, so items built with that text draw as a line.
  return item->isSeparator() || item->text() == QLatin1String("-");
}

void DrawSeparator(QPainter& c, const Box& r) {
  // A two-row frame at t+2..t+3, which sits inside the 5-pixel height that MeasureMenuItem gives
  // separators.
  Draw3DRect(Corners(r.l + 1, r.t + 2, r.r - 1, r.t + 3), c, 0);
}

QString ShortcutText(const QAction* item) {
  return item->shortcut().toString(QKeySequence::NativeText);
}

// Caption and shortcut in black, greyed when the item cannot be chosen (else a disabled item
// looks like any other); a sub-menu's item also gets its arrow, which the system draws
// beside owner-drawn items.
void DrawTexts(QPainter& c, const QAction* item, const Box& r) {
  c.setPen(item->isEnabled() ? QColor(Qt::black) : win::sysColor(win::COLOR_GRAYTEXT));
  const QFontMetrics fm(c.font());
  // The baseline at t+5+ascent puts the top of the text 5 pixels below the item's top; the
  // shortcut ends 8 pixels short of the right edge, where the arrow starts.
  c.drawText(QPoint(r.l + 24, r.t + 5 + fm.ascent()), item->text());
  const QString shortcut = ShortcutText(item);
  if (!shortcut.isEmpty())
    c.drawText(Edges(r.l + 24, r.t + 5, r.r - 8, r.b), Qt::AlignRight | Qt::AlignTop, shortcut);
  if (item->menu()) {
    // For t = 0 and b = 22, y = 11 and the triangle is (r-8, 8), (r-5, 11), (r-8, 14).
    const int y = (r.t + r.b) / 2;
    c.setBrush(Qt::black);
    c.drawPolygon(QPolygon({QPoint(r.r - 8, y - 3), QPoint(r.r - 5, y), QPoint(r.r - 8, y + 3)}));
  }
}

void DrawImage(QPainter& c, const vcl::TImageList* images, int index, int x, int y) {
  // When there is no list, or the index is negative or too large, nothing is drawn, so the -1 from
  // ImageIndexOf shows no picture.
  if (images && index >= 0 && index < images->Count()) c.drawPixmap(x, y, images->pixmap(index));
}

}  // namespace menupainter_cpp

void SetMenuImages(QMenu* menu, const vcl::TImageList* images) {
  // QVariant carries the pointer as void*, which is why const is cast away here; MenuImagesOf only
  // ever hands it back as const.
  if (menu)
    menu->setProperty(
        menupainter_cpp::kImagesProperty,
        QVariant::fromValue(static_cast<void*>(const_cast<vcl::TImageList*>(images))));
}

const vcl::TImageList* MenuImagesOf(const QMenu* menu) {
  if (!menu) return nullptr;
  // A menu that never had the property yields an invalid QVariant, whose void* value is null,
  // meaning "no images".
  return static_cast<const vcl::TImageList*>(
      menu->property(menupainter_cpp::kImagesProperty).value<void*>());
}

void SetImageIndex(QAction* item, int index) {
  item->setProperty(menupainter_cpp::kIndexProperty, index);
}

int ImageIndexOf(const QAction* item) {
  const QVariant v = item->property(menupainter_cpp::kIndexProperty);
  // An item that was never given an index reports -1.
  return v.isValid() ? v.toInt() : -1;
}

void DrawMenuItem(const QAction* item, const QMenu* menu, QPainter& c, const QRect& rect,
                  bool selected) {
  using namespace menupainter_cpp;
  const Box r(rect);
  const vcl::TImageList* images = MenuImagesOf(menu);
  // The selected look depends on whether the menu has images: with them, the raised cell plus the
  // framed caption; without them, a flat highlight band from t+2 to just short of the right edge.
  if (!selected)
    Fill(c, rect, win::COLOR_BTNFACE);
  else if (images)
    SelectedLook(c, r);
  else
    Fill(c, Edges(r.l, r.t + 2, r.r - 1, r.b), kHighlight);
  // Clearing the brush keeps the frames drawn next from being filled.
  c.setBrush(Qt::NoBrush);
  if (IsSeparator(item)) {
    DrawSeparator(c, r);
    return;
  }
  // A checked item shows the tick in place of its own image, even when the menu has no image list.
  if (item->isCheckable() && item->isChecked())
    DrawImage(c, &MenuCheckImages(), kCheckImage, r.l + 2, r.t + 4);
  else
    DrawImage(c, images, ImageIndexOf(item), r.l + 2, r.t + 4);
  DrawTexts(c, item, r);
}

QSize MeasureMenuItem(const theme::MenuItemFacts& item) {
  // For example, a caption 50 pixels wide in a font 14 pixels high gives 68 x 22.
  if (item.separator) return QSize(28, 5);
  const QFontMetrics fm(item.font);
  return QSize(fm.horizontalAdvance(item.caption) + 18, fm.height() + 8);
}

void SharedMenuPainter::DrawItem(const theme::MenuItemPaint& p) {
  DrawMenuItem(p.item, p.menu, *p.canvas, p.rect, p.selected);
}

QSize SharedMenuPainter::MeasureItem(const QMenu*, const theme::MenuItemFacts& item) {
  return MeasureMenuItem(item);
}

void MainMenuFirstLevel::DrawItem(const theme::MenuItemPaint& p) {
  using namespace menupainter_cpp;
  QPainter& c = *p.canvas;
  QRect rect = p.rect;
  if (!p.selected) {
    // The bitmap lies at the menu's corner, so the part under the item is the item's own
    // rectangle of it; a missing bitmap leaves the strip unpainted.
    const QImage* background = background_ ? background_() : nullptr;
    if (background && !background->isNull()) c.drawImage(rect.topLeft(), *background, rect);
    // The strip keeps the background, only the area to its right gets the button face, and
    // everything drawn afterwards uses this narrowed rectangle.
    rect.setLeft(rect.left() + kStripWidth);
    Fill(c, rect, win::COLOR_BTNFACE);
  } else {
    // A selected item paints nothing over its strip.
    rect.setLeft(rect.left() + kStripWidth);
    SelectedLook(c, Box(rect));
  }
  const Box r(rect);
  c.setBrush(Qt::NoBrush);
  if (IsSeparator(p.item)) {
    DrawSeparator(c, r);
    return;
  }
  // Unlike DrawMenuItem, this path never swaps in the check picture for a checked item.
  DrawImage(c, MenuImagesOf(p.menu), ImageIndexOf(p.item), r.l + 2, r.t + 4);
  DrawTexts(c, p.item, r);
}

QSize MainMenuFirstLevel::MeasureItem(const QMenu*, const theme::MenuItemFacts& item) {
  if (item.separator) return QSize(28, 5);
  // The height is fixed at 22 whatever the font: a caption 80 pixels wide gives 140 x 22.
  return QSize(QFontMetrics(item.font).horizontalAdvance(item.caption) + 60, 22);
}

SharedMenuPainter& ProgramMenuPainter() {
  // A function-local static, made on the first call and shared for the rest of the run.
  static SharedMenuPainter painter;
  return painter;
}

void InstallProgramMenuPainter() {
  theme::InstallOwnerDrawMenus(&ProgramMenuPainter());
}
