/*
 * A QTableView that shows one search page. Its model gives one data row per result, its delegate
 * paints each cell from ResultCells, and a header of its own paints the heading row. Row counts
 * and cursor rows seen from outside count the heading as row 0, so SetRowCount, RowCount and Row
 * each shift by one. The mouse handlers move the single-row cursor themselves and hand the
 * double-click and the context menu to OnDblClick and PopupMenu.
 */
#include "client/search/resultgrid.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <optional>
#include <algorithm>

#include "client/frames/searchframes.h"
#include "client/search/resultcells.h"
#include "platform/richedit/fontfaces.h"
#include "platform/vcl/imagelist.h"

// The grid's data rows (the heading is the view's header): one per result, or one empty row.
class ResultGridModel : public QAbstractTableModel {
 public:
  // Holds the page by reference, so the page must outlive the model; its contents are read again
  // at each paint.
  explicit ResultGridModel(const SearchPage& page, QObject* parent)
      : QAbstractTableModel(parent), page_(page) {}

  void SetDataRows(int rows) {
    // A full reset, because the number of rows changes.
    beginResetModel();
    // At least one row, so the grid shows one empty row when there are no results.
    rows_ = std::max(1, rows);
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : rows_;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : ResultCells::kColumns;
  }
  // The texts as drawn, so that what the grid shows can be read without its pictures.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !HasResult(index.row())) return {};
    // A portrait count of 0 means no picture is chosen; only the text is used.
    return ResultCells::Result(index.column(), page_.rows[static_cast<size_t>(index.row())], 0)
        .text;
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    // The whole title is the heading's tooltip too, where a narrow column draws it small.
    if (o != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    // A section out of range gives an empty cell, so an empty title; picture columns 6 and 7 have
    // empty text as well.
    return ResultCells::Heading(section).text;
  }
  // Bounded by both the page's count and the model's rows. With a count of 3 and 5 rows, rows 0 to
  // 2 hold results and rows 3 and 4 stay empty.
  bool HasResult(int row) const { return row >= 0 && row < std::min(page_.count, rows_); }

 private:
  const SearchPage& page_;
  int rows_ = 1;
};

namespace resultgrid_cpp {

// Null for None, and whatever null the Pictures struct holds for a list; PaintCell then draws no
// picture.
const vcl::TImageList* ListOf(const ResultGrid::Pictures& p, ResultCells::Pictures which) {
  switch (which) {
    case ResultCells::Pictures::Portraits:
      return p.portraits;
    case ResultCells::Pictures::Flags:
      return p.flags;
    case ResultCells::Pictures::MainMenu:
      return p.mainMenu;
    case ResultCells::Pictures::None:
      break;
  }
  return nullptr;
}

// Picture and text of one cell at its left and top edge (+ 1), clipped to the cell. A heading
// keeps its column's width: its title is drawn in a face that holds it there.
void PaintCell(QPainter& p, const QRect& r, const ResultCells::Cell& cell,
               const ResultGrid::Pictures& pictures, const QColor& textColour,
               bool fitted = false) {
  p.save();
  // The clip keeps a long text or a wide picture inside its own column.
  p.setClipRect(r);
  if (const vcl::TImageList* list = ListOf(pictures, cell.pictures)) {
    const QPixmap pm = list->pixmap(cell.picture);
    // A null pixmap draws nothing.
    if (!pm.isNull()) p.drawPixmap(r.left() + 1, r.top() + 1, pm);
  }
  if (!cell.text.isEmpty()) {
    p.setPen(textColour);
    // Only for the heading. A smaller face is used when FontThatFits returns one for the width
    // left after textLeft and one pixel; otherwise the painter's font stays.
    if (fitted)
      if (const std::optional<QFont> f =
              richedit::FontThatFits(p.font(), cell.text, r.width() - cell.textLeft - 1))
        p.setFont(*f);
    // The text starts textLeft pixels in (19 for the number beside the portrait) and keeps the
    // full cell width; the clip cuts whatever runs over.
    p.drawText(QRect(r.left() + cell.textLeft, r.top() + 1, r.width(), r.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cell.text);
  }
  // Restoring undoes the clip, pen and font, so the next cell starts from the painter's own state.
  p.restore();
}

class CellDelegate : public QStyledItemDelegate {
 public:
  explicit CellDelegate(ResultGrid* grid, const ResultGridModel* model)
      : QStyledItemDelegate(grid), grid_(grid), model_(model) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    // The background is filled for every cell, empty rows included, so a selected empty row still
    // shows the highlight.
    p->fillRect(option.rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    // This check keeps the index into page().rows within the results.
    if (!model_->HasResult(index.row())) return;
    const SearchResultRow& row = grid_->page().rows[static_cast<size_t>(index.row())];
    const ResultGrid::Pictures pictures = grid_->pictures();
    const ResultCells::Cell cell = ResultCells::Result(
        index.column(), row, pictures.portraits ? pictures.portraits->Count() : 0);
    PaintCell(*p, option.rect, cell, pictures,
              pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    // Only the height counts here; the grid sets the column widths.
    return QSize(0, ResultGrid::kRowHeight);
  }

 private:
  ResultGrid* grid_;
  const ResultGridModel* model_;
};

// The heading row: a raised button-face strip with the column titles and pictures.
class Heading : public QHeaderView {
 public:
  explicit Heading(ResultGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {}

 protected:
  void paintSection(QPainter* p, const QRect& r, int section) const override {
    const QPalette& pal = palette();
    // The raised look comes from light lines on the top and left and dark lines on the bottom and
    // right.
    p->fillRect(r, pal.color(QPalette::Button));
    p->setPen(pal.color(QPalette::Light));
    p->drawLine(r.topLeft(), r.topRight());
    p->drawLine(r.topLeft(), r.bottomLeft());
    p->setPen(pal.color(QPalette::Dark));
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
    // fitted is true, so a title shrinks to fit its column.
    PaintCell(*p, r, ResultCells::Heading(section), grid_->pictures(),
              pal.color(QPalette::ButtonText), true);
  }

 private:
  ResultGrid* grid_;
};

}  // namespace resultgrid_cpp

ResultGrid::ResultGrid(const SearchPage& page, QWidget* parent)
    : QTableView(parent), page_(page), model_(new ResultGridModel(page, this)) {
  using namespace resultgrid_cpp;
  setModel(model_);
  // The delegate and the heading take the grid as their parent, so Qt deletes them with it.
  setItemDelegate(new CellDelegate(this, model_));
  auto* heading = new Heading(this);
  setHorizontalHeader(heading);
  heading->setSectionResizeMode(QHeaderView::Interactive);
  // Not clickable, so a click on a column title neither sorts nor selects.
  heading->setSectionsClickable(false);
  heading->setHighlightSections(false);
  heading->setStretchLastSection(false);
  // Lets the user narrow a column down to 4 pixels.
  heading->setMinimumSectionSize(4);
  heading->setFixedHeight(kRowHeight);
  // The widths come from ResultCells, so the layout and the cell contents agree.
  for (int c = 0; c < ResultCells::kColumns; ++c) setColumnWidth(c, ResultCells::kColumnWidths[c]);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  setWordWrap(false);
  // Two grid rows: the heading and one empty data row.
  SetRowCount(2);
}

ResultGrid::~ResultGrid() = default;

void ResultGrid::SetPictures(std::function<Pictures()> source) {
  pictures_ = std::move(source);
  // Both viewports repaint, since both the cells and the heading draw pictures.
  viewport()->update();
  horizontalHeader()->viewport()->update();
}

void ResultGrid::SetRowCount(int rows) {
  // `rows` counts the heading, so 5 gives 4 data rows, and 0 or 1 still gives 1.
  const int dataRows = std::max(1, rows - 1);
  // The cursor's row is read before the model reset, which drops the current index.
  const int cursor = currentIndex().isValid() ? currentIndex().row() : 0;
  model_->SetDataRows(dataRows);
  // The cursor stays on its row, or moves to the last row when the grid shrank: row 6 with 3 data
  // rows lands on row 2.
  const QModelIndex keep = model_->index(std::min(cursor, dataRows - 1), 0);
  selectionModel()->setCurrentIndex(
      keep, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  viewport()->update();
}

int ResultGrid::RowCount() const {
  // Plus one for the heading, the same count that SetRowCount takes.
  return model_->rowCount() + 1;
}

int ResultGrid::Row() const {
  // The cursor's grid row, with the heading as row 0; with no current index it is row 1.
  return (currentIndex().isValid() ? currentIndex().row() : 0) + 1;
}

void ResultGrid::MoveCursorTo(const QPoint& at) {
  const QModelIndex index = indexAt(at);
  if (!index.isValid()) return;  // below the last row
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ResultGrid::mousePressEvent(QMouseEvent* e) {
  // Every button moves the cursor, so that the right button's menu acts on the row pressed.
  setFocus(Qt::MouseFocusReason);
  MoveCursorTo(e->position().toPoint());
  // Accepted and not passed to QTableView, so its own press selection and drag handling never run.
  e->accept();
}

void ResultGrid::mouseMoveEvent(QMouseEvent* e) {
  // A drag with the left button moves the cursor to each row it crosses.
  if (e->buttons() & Qt::LeftButton) MoveCursorTo(e->position().toPoint());
  e->accept();
}

void ResultGrid::mouseReleaseEvent(QMouseEvent* e) {
  // The release is taken here too, so QTableView's own release handling never runs.
  e->accept();
}

void ResultGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  MoveCursorTo(e->position().toPoint());
  e->accept();
  // The cursor moves first, so OnDblClick acts on the row clicked; a double-click of any other
  // button only moves the cursor.
  if (e->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}

void ResultGrid::contextMenuEvent(QContextMenuEvent* e) {
  e->accept();
  // Without a PopupMenu the event is still accepted and nothing shows; the menu acts on the row
  // the press moved the cursor to.
  if (PopupMenu) PopupMenu->popup(e->globalPos());
}
