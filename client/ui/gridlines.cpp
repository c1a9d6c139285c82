/*
 * Installs, on a given item view, a delegate that paints every cell the usual way and then draws a
 * light grey line along that cell's right and bottom edges.
 */
#include "client/ui/gridlines.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace gridlines_cpp {

class GridLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The standard paint runs first, so the lines lie on top of any selection background.
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QColor(0xd0, 0xd0, 0xd0));
    const QRect r = option.rect;
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
  }
};

}  // namespace gridlines_cpp

void ShowGridLines(QAbstractItemView* view) {
  // The view becomes the delegate's parent and frees it along with itself; this replaces whatever
  // delegate the view had.
  view->setItemDelegate(new gridlines_cpp::GridLineDelegate(view));
}
