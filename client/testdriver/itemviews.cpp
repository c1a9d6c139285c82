/*
 * Implements the items and click_item commands over any QAbstractItemView. ViewAt resolves the
 * path and puts any failure into the caller's reply. Rows walks the model recursively from the
 * view's root, giving one JSON object per row and using column 0 as the row's identity. ClickItem
 * turns an index path into a model index and checks that the cell is on screen. It returns a reply
 * whose deferred `then` sends mouse events to the viewport only after the answer has been written.
 */
#include "client/testdriver/itemviews.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeView>

#include "client/testdriver/widgetpath.h"

namespace testdriver {

namespace itemviews {

// Returns null with *error set both when the path names nothing and when it names an object that
// is not an item view.
QAbstractItemView* ViewAt(const QJsonObject& c, Reply* error) {
  QString why;
  QObject* o = WidgetPath::Resolve(c["path"].toString(), &why);
  auto* view = qobject_cast<QAbstractItemView*>(o);
  if (!o)
    *error = Reply::Error(why);
  else if (!view)
    *error = Reply::Error(QStringLiteral("not an item view: ") + c["path"].toString());
  return view;
}

// `at` is the index path of `parent`, and each row's path is `at` plus its row number; the second
// child of the first top row, for example, gets [0,1].
QJsonArray Rows(const QAbstractItemView* view, const QModelIndex& parent, const QJsonArray& at) {
  const QAbstractItemModel* model = view->model();
  const auto* tree = qobject_cast<const QTreeView*>(view);
  QJsonArray out;
  for (int r = 0; r < model->rowCount(parent); ++r) {
    const QModelIndex first = model->index(r, 0, parent);
    QJsonArray index = at;
    index.append(r);
    QJsonArray texts;
    bool selected = false;
    // A row counts as selected when any of its cells is, so row selection and cell selection both
    // show.
    for (int col = 0; col < model->columnCount(parent); ++col) {
      const QModelIndex cell = model->index(r, col, parent);
      texts.append(model->data(cell, Qt::DisplayRole).toString());
      if (view->selectionModel() && view->selectionModel()->isSelected(cell)) selected = true;
    }
    QJsonObject row{{"index", index},
                    {"texts", texts},
                    {"selected", selected},
                    {"current", view->currentIndex().isValid() &&
                                    view->currentIndex().siblingAtColumn(0) == first}};
    if (model->hasChildren(first)) {
      // Views that are not trees report expanded as false, and children are listed whether or not
      // they are shown.
      row["expanded"] = tree && tree->isExpanded(first);
      row["children"] = Rows(view, first, index);
    }
    out.append(row);
  }
  return out;
}

void SendMouse(QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held) {
  QMouseEvent e(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(to, &e);
}

}  // namespace itemviews

Reply ItemViews::Items(const QJsonObject& c) {
  Reply r;
  QAbstractItemView* view = itemviews::ViewAt(c, &r);
  if (!view) return r;
  // A view without a model has no rows, which is an empty answer rather than an error.
  if (!view->model()) return Reply::Value(QJsonArray());
  return Reply::Value(itemviews::Rows(view, view->rootIndex(), {}));
}

Reply ItemViews::ClickItem(const QJsonObject& c) {
  using namespace itemviews;
  Reply r;
  QAbstractItemView* view = ViewAt(c, &r);
  if (!view) return r;
  if (!view->isVisible() || !view->isEnabled())
    return Reply::Error(QStringLiteral("not visible or disabled: ") + c["path"].toString());
  if (!view->model()) return Reply::Error(QStringLiteral("no rows"));
  // A bare number counts as a one-step path, so "index":3 means the same as [3].
  const QJsonArray path = c["index"].isArray() ? c["index"].toArray() : QJsonArray{c["index"]};
  const int column = c["column"].toInt(0);
  QModelIndex index = view->rootIndex();
  for (int i = 0; i < path.size(); ++i) {
    // A missing or non-whole step becomes -1, which yields an invalid index and "no such row".
    const int row = path[i].toInt(-1);
    // Only the last step uses the requested column; parents are addressed through column 0, the
    // same index under which Rows lists children.
    const int col = i + 1 == path.size() ? column : 0;
    index = view->model()->index(row, col, index);
    if (!index.isValid()) return Reply::Error(QStringLiteral("no such row"));
  }
  if (path.isEmpty()) return Reply::Error(QStringLiteral("no row given"));
  const QString button = c["button"].toString(QStringLiteral("left"));
  if (button != "left" && button != "right")
    return Reply::Error(QStringLiteral("the button is left or right"));
  const bool twice = c["double"].toBool();
  // A tree scrolls to a row by expanding what holds it; a user cannot press a row that a
  // collapsed one hides.
  if (const auto* tree = qobject_cast<const QTreeView*>(view)) {
    // The walk stops at the view's root, so ancestors above the root need not be expanded.
    for (QModelIndex up = index.parent(); up.isValid() && up != view->rootIndex(); up = up.parent())
      if (!tree->isExpanded(up)) return Reply::Error(QStringLiteral("the row is not shown"));
  }
  view->scrollTo(index);
  const QRect cell = view->visualRect(index);
  // scrollTo does not always bring the cell into view, so its rectangle is checked against the
  // viewport again.
  if (!cell.isValid() || !view->viewport()->rect().intersects(cell))
    return Reply::Error(QStringLiteral("the row is not shown"));
  const QPointF at = QRectF(cell).center();
  // The deferred work runs later, and the viewport may be destroyed by then or by any handler in
  // between, so it is checked before each send.
  QPointer<QWidget> port(view->viewport());
  const Qt::MouseButton b = button == "right" ? Qt::RightButton : Qt::LeftButton;
  r = Reply::Value(true);
  r.then = [port, at, b, twice] {
    if (!port) return;
    SendMouse(port, QEvent::MouseButtonPress, at, b, b);
    // The release carries no held buttons, as after a real release.
    if (port) SendMouse(port, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
    if (twice && port) {
      // A double press is sent in the order press, release, double-click, release.
      SendMouse(port, QEvent::MouseButtonDblClick, at, b, b);
      if (port) SendMouse(port, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
    }
    if (b == Qt::RightButton && port) {
      // The context menu event uses the same viewport point as the press.
      QContextMenuEvent menu(QContextMenuEvent::Mouse, at.toPoint(),
                             port->mapToGlobal(at.toPoint()));
      QApplication::sendEvent(port, &menu);
    }
  };
  return r;
}

}  // namespace testdriver
