#pragma once
// The grid of the search results window (DrawGrid1): nine columns, a heading row and one row
// of 16 pixels per result of the page it reads, drawn by the program itself (resultcells.h).
// The cursor is a whole row; a press of any mouse button on a row moves it there first, so
// that the menu or command that follows acts on the row pressed. The columns can be
// resized in the heading; there are no scroll bars.
//
// As in a grid with one fixed row, RowCount counts the heading: the results + 1, or 2 for an
// empty page (one empty row). Row is the cursor's grid row, 1 for the first result.
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <functional>

struct SearchPage;
class ResultGridModel;
namespace vcl {
class TImageList;
}

class ResultGrid : public QTableView {
  Q_OBJECT
  Q_PROPERTY(int RowCount READ RowCount)
  Q_PROPERTY(int Row READ Row)
 public:
  static constexpr int kRowHeight = 16;

  // Where the cells' pictures come from; a missing list draws no picture.
  struct Pictures {
    const vcl::TImageList* portraits = nullptr;
    const vcl::TImageList* flags = nullptr;
    const vcl::TImageList* mainMenu = nullptr;
  };

  ResultGrid(const SearchPage& page, QWidget* parent);
  ~ResultGrid() override;

  // The lists are asked for at every paint, so that none is held past its owner's life.
  void SetPictures(std::function<Pictures()> source);
  Pictures pictures() const { return pictures_ ? pictures_() : Pictures{}; }
  const SearchPage& page() const { return page_; }

  // The grid's rows, the heading included (at least 2). The cursor stays on the row it was on
  // when that row is still there, else it goes to the last row.
  void SetRowCount(int rows);
  int RowCount() const;
  int Row() const;

  // The menu a right press opens (after moving the cursor), and the double click's work.
  QPointer<QMenu> PopupMenu;
  std::function<void()> OnDblClick;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void MoveCursorTo(const QPoint& at);

  const SearchPage& page_;
  std::function<Pictures()> pictures_;
  ResultGridModel* model_ = nullptr;
};
