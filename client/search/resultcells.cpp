/*
 * Turns a grid column and a search result, or the heading, into the picture and text that one cell
 * shows. Columns 0 to 2 and 8 hold text, and columns 3 to 7 hold pictures. In the heading, columns
 * 6 and 7 show pictures of the main menu instead of titles.
 */
#include "client/search/resultcells.h"

#include "client/frames/searchframes.h"
#include "client/l10n/language.h"

namespace resultcells_cpp {

// The heading's message lines of the text columns (-1: a picture column).
constexpr int kHeadingLines[ResultCells::kColumns] = {2, 35, 31, 36, 37, 32, -1, -1, 38};

// Per flag column (3-7): the flag shown, and the pictures for set and clear.
struct FlagColumn {
  int flag;
  int set;
  int clear;
};
// Indexed by the column minus kFirstFlagColumn, so column 3 takes the first entry.
constexpr FlagColumn kFlagColumns[5] = {{0, 0, 1}, {3, 4, 5}, {4, 2, 3}, {1, 8, 9}, {2, 8, 9}};
constexpr int kFirstFlagColumn = 3;
constexpr int kNumberLeft = 19;  // the number, right of the portrait

// Null outside columns 3 to 7; column 8, for example, gives index 5 and so null.
const FlagColumn* FlagColumnOf(int column) {
  const int i = column - kFirstFlagColumn;
  return i >= 0 && i < 5 ? &kFlagColumns[i] : nullptr;
}

}  // namespace resultcells_cpp

ResultCells::Cell ResultCells::Heading(int column) {
  using namespace resultcells_cpp;
  Cell c;
  if (column < 0 || column >= kColumns) return c;
  if (column == 6 || column == 7) {
    c.pictures = Pictures::MainMenu;
    c.picture = column == 6 ? 8 : 7;
    return c;
  }
  // The -1 entries of columns 6 and 7 are never read, because of the return above.
  c.text = MessageLine(kHeadingLines[column]);
  return c;
}

ResultCells::Cell ResultCells::Result(int column, const SearchResultRow& row, int portraits) {
  using namespace resultcells_cpp;
  Cell c;
  switch (column) {
    case 0:
      // A portrait number at or beyond `portraits` leaves the picture at None; a count of 0 gives
      // the number's text only.
      if (row.portrait() < portraits) {
        c.pictures = Pictures::Portraits;
        c.picture = row.portrait();
      }
      c.text = QString::number(row.userID());
      c.textLeft = kNumberLeft;
      return c;
    case 1:
      c.text = row.nickname();
      return c;
    case 2:
      c.text = row.province();
      return c;
    case 8:
      c.text = row.title();
      return c;
    default:
      break;
  }
  // Columns 3 to 7 get a flag picture. Any column outside 0 to 8 returns an empty cell.
  if (const FlagColumn* f = FlagColumnOf(column)) {
    c.pictures = Pictures::Flags;
    c.picture = row.flag(f->flag) ? f->set : f->clear;
  }
  return c;
}
