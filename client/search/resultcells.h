#pragma once
// What one cell of the search results grid shows: a text, a picture, or both. The grid's
// first row is the heading; data row r shows result r - 1 of the page. Kept apart from the
// painting so that it depends on nothing but the row.
#include <QString>

struct SearchResultRow;

class ResultCells {
 public:
  static constexpr int kColumns = 9;
  static constexpr int kColumnWidths[kColumns] = {77, 77, 93, 29, 31, 29, 28, 29, 214};

  // Which image list a picture comes from.
  enum class Pictures {
    None,
    Portraits,  // the small portraits (the main window's ImageList9), by portrait number
    Flags,      // the search pictures (ImageList5)
    MainMenu,   // the main menu's pictures (ImageList4)
  };
  struct Cell {
    Pictures pictures = Pictures::None;
    int picture = -1;
    QString text;
    int textLeft = 1;  // from the cell's left edge
  };

  // The heading: message lines as column titles, two pictures of the main menu's list.
  static Cell Heading(int column);
  // A result. `portraits` is how many small portraits exist: a portrait number outside them
  // (the server sends a byte) draws no picture.
  static Cell Result(int column, const SearchResultRow& row, int portraits);
};
