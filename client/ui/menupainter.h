#pragma once
// The owner-drawn look of every menu of the program. DrawMenuItem paints one item of any
// menu: a button-face background, the selected item raised beside its image cell and
// highlighted, separators (a caption of "-") as a sunken line, the item's image or the check
// picture, and the caption and shortcut in black (grey on an item that cannot be chosen). The main
// menu's first level has its own look (MainMenuFirstLevel): the same, moved right of the picture
// strip that bar.bmp paints down the menu's left side.
//
// A menu's images are an image list the menu is given (SetMenuImages); an item names its
// picture by index (SetImageIndex, -1 for none). Main thread only.
#include <QImage>
#include <QRect>

#include <functional>

#include "platform/theme/ownerdrawmenus.h"

class QAction;
class QMenu;
class QPainter;
namespace vcl {
class TImageList;
}

void SetMenuImages(QMenu* menu, const vcl::TImageList* images);
const vcl::TImageList* MenuImagesOf(const QMenu* menu);
void SetImageIndex(QAction* item, int index);
int ImageIndexOf(const QAction* item);

// The check picture (image 8 of ImageList5) that a checked item shows instead of its own.
const vcl::TImageList& MenuCheckImages();

// The shared painter of one menu item; `menu` is the menu the item is shown in.
void DrawMenuItem(const QAction* item, const QMenu* menu, QPainter& canvas, const QRect& rect,
                  bool selected);
// An item's size: a separator 28 x 5, any other item its caption's width + 18 by the text's
// height + 8.
QSize MeasureMenuItem(const theme::MenuItemFacts& item);

// The painter of every menu but the main menu's first level (N88DrawItem, N88MeasureItem).
class SharedMenuPainter : public theme::MenuPainter {
 public:
  void DrawItem(const theme::MenuItemPaint& p) override;
  QSize MeasureItem(const QMenu* menu, const theme::MenuItemFacts& item) override;
};

// The main menu's first level (Language1DrawItem, Language1MeasureItem): the strip of
// `background` (placed at the menu's top-left corner) under each item that is not selected,
// then the shared look 21 pixels to the right; items are their caption's width + 60 by 22.
// The picture is asked for when an item is drawn, so that it is read when first shown.
class MainMenuFirstLevel : public theme::MenuPainter {
 public:
  static constexpr int kStripWidth = 21;
  explicit MainMenuFirstLevel(std::function<const QImage*()> background)
      : background_(std::move(background)) {}
  void DrawItem(const theme::MenuItemPaint& p) override;
  QSize MeasureItem(const QMenu* menu, const theme::MenuItemFacts& item) override;

 private:
  std::function<const QImage*()> background_;
};

// The shared painter, made the painter of every menu of the program (once).
SharedMenuPainter& ProgramMenuPainter();
void InstallProgramMenuPainter();
