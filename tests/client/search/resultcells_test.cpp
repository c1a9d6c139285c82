// What each cell of the results grid shows, from the row alone: texts, the portrait, and the
// flag pictures chosen by the row's flag bytes.
#include "client/search/resultcells.h"

#include <gtest/gtest.h>

#include "client/frames/searchframes.h"
#include "client/l10n/language.h"
#include "client/store/userrecord.h"

namespace resultcells_test {

using Pictures = ResultCells::Pictures;

// Builds a row as the results grid receives it. The first kRecordBytes bytes come from a blank
// record with a fixed ID, nickname, province and title and the given portrait. Five flag bytes
// follow, each 0 or 1, where byte kRecordBytes + bit holds bit `bit` of flags.
SearchResultRow Row(std::uint8_t portrait, std::uint8_t flags) {
  UserRecord r = UserRecord::Blank();
  r.setUserID(20001);
  r.setNickname(QString::fromUtf8("小明"));
  r.setProvince(QString::fromUtf8("上海市"));
  r.setTitle(QStringLiteral("hello"));
  r.setPortrait(portrait);
  SearchResultRow row;
  const QByteArray b = r.bytes();
  std::copy(b.begin(), b.begin() + SearchResultRow::kRecordBytes, row.bytes.begin());
  for (int bit = 0; bit < 5; ++bit)
    row.bytes[static_cast<size_t>(SearchResultRow::kRecordBytes + bit)] = (flags >> bit) & 1;
  return row;
}

TEST(ResultCells, EachFlagColumnShowsItsFlagsPictureForSetAndClear) {
  // Each entry pairs a column with its flag bit and its pictures for set and clear. For example,
  // column 4 reads bit 3: flags 0x08 shows picture 4, and flags 0x17 shows picture 5. Columns 6
  // and 7 read different bits yet share pictures 8 and 9.
  const struct {
    int column;
    int bit;  // row byte 75 + bit
    int set, clear;
  } columns[] = {{3, 0, 0, 1}, {4, 3, 4, 5}, {5, 4, 2, 3}, {6, 1, 8, 9}, {7, 2, 8, 9}};
  for (const auto& c : columns) {
    for (bool on : {true, false}) {
      // The other flags all the other way: only the column's own flag may count.
      const std::uint8_t flags =
          on ? std::uint8_t(1u << c.bit) : std::uint8_t(0x1F & ~(1u << c.bit));
      const ResultCells::Cell cell = ResultCells::Result(c.column, Row(0, flags), 100);
      EXPECT_EQ(cell.pictures, Pictures::Flags) << c.column;
      EXPECT_EQ(cell.picture, on ? c.set : c.clear) << c.column << " " << on;
      EXPECT_TRUE(cell.text.isEmpty());
    }
  }
}

TEST(ResultCells, TheNumberColumnShowsThePortraitAtItsOwnIndexOnlyWhenItExists) {
  // The picture index equals the portrait only while the portrait is below the portrait count.
  // With 85 portraits, portrait 84 shows picture 84, while 85 and 250 show none. With a count of
  // 0, even portrait 255 shows none.
  const struct {
    std::uint8_t portrait;
    int portraits;
    int picture;  // -1: none
  } cases[] = {{0, 85, 0}, {5, 85, 5}, {84, 85, 84}, {85, 85, -1}, {250, 85, -1}, {255, 0, -1}};
  for (const auto& c : cases) {
    const ResultCells::Cell cell = ResultCells::Result(0, Row(c.portrait, 0), c.portraits);
    EXPECT_EQ(cell.picture, c.picture) << int(c.portrait);
    EXPECT_EQ(cell.pictures, c.picture < 0 ? Pictures::None : Pictures::Portraits);
    EXPECT_EQ(cell.text, QStringLiteral("20001"));
    EXPECT_EQ(cell.textLeft, 19);
  }
}

TEST(ResultCells, TextColumnsAndTheHeading) {
  const SearchResultRow row = Row(3, 0);
  EXPECT_EQ(ResultCells::Result(1, row, 85).text, QString::fromUtf8("小明"));
  EXPECT_EQ(ResultCells::Result(2, row, 85).text, QString::fromUtf8("上海市"));
  EXPECT_EQ(ResultCells::Result(8, row, 85).text, QStringLiteral("hello"));
  EXPECT_EQ(ResultCells::Result(8, row, 85).pictures, Pictures::None);

  QStringList lines;
  for (int i = 0; i < 98; ++i) lines << QStringLiteral("line %1").arg(i);
  // MessageTable is global and these tests use no fixture, so it is filled here and emptied at the
  // end to keep these lines from reaching other tests.
  MessageTable.assign(lines);
  // Heading column c takes message line headingLines[c]. Columns 6 and 7 have no text line and
  // show main-menu pictures 8 and 7 instead.
  const int headingLines[] = {2, 35, 31, 36, 37, 32, -1, -1, 38};
  for (int c = 0; c < 9; ++c) {
    const ResultCells::Cell h = ResultCells::Heading(c);
    if (headingLines[c] >= 0) {
      EXPECT_EQ(h.text, QStringLiteral("line %1").arg(headingLines[c])) << c;
      EXPECT_EQ(h.pictures, Pictures::None);
    } else {
      EXPECT_EQ(h.pictures, Pictures::MainMenu);
      EXPECT_EQ(h.picture, c == 6 ? 8 : 7);
    }
  }
  MessageTable.assign({});
}

}  // namespace resultcells_test
