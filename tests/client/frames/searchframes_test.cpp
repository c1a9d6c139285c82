// Pages of search results: rows from the entries, their flags, at most fifteen, and bodies
// whose entries do not fit.
#include "client/frames/searchframes.h"

#include <gtest/gtest.h>

#include "client/roles/searchresults.h"
#include "client/seam/features.h"
#include "client/seam/role.h"
#include "client/store/userrecord.h"
#include "platform/util/bytes.h"
#include "platform/util/zlib.h"

namespace searchframes_test {

// Counts how often the page is handed to the window.
class Results : public SearchResults {
 public:
  int shown = 0;
  void ShowResults() override { ++shown; }
};

// An entry: flags, the stream's length, the stream of the first 75 record bytes.
QByteArray Entry(std::uint8_t flags, std::int32_t number, const QString& nickname) {
  // A blank record with only the number, nickname and portrait set, so these three fields can be
  // checked in the row.
  UserRecord r = UserRecord::Blank();
  r.setUserID(number);
  r.setNickname(nickname);
  r.setPortrait(static_cast<std::uint8_t>(number % 12));
  // Only the first kRecordBytes of the record go into the compressed stream.
  const QByteArray stream = util::zCompress(r.bytes().left(SearchResultRow::kRecordBytes));
  util::ByteWriter w;
  // The stream's length is written as one byte, so an entry's stream must stay under 256 bytes.
  w.u8(flags).u8(static_cast<std::uint8_t>(stream.size())).bytes(stream);
  return w.take();
}

class SearchFramesTest : public ::testing::Test {
 protected:
  // The results role is installed on freshly reset state and removed before the state is reset
  // again, so no page leaks between tests.
  void SetUp() override {
    ResetClientState();
    Role<SearchResults>::Set(&results);
  }
  void TearDown() override {
    Role<SearchResults>::Reset();
    ResetClientState();
  }
  // Wraps the body in a search frame view and sends it through the registered frame table; the
  // assertion fails when no handler takes the frame.
  void Receive(const QByteArray& body) {
    const FrameView f{FrameSearch, body.constData(), static_cast<int>(body.size())};
    ASSERT_TRUE(Features().frames.Dispatch(f));
  }
  Results results;
};

TEST_F(SearchFramesTest, EachEntryFillsARowWithItsRecordPartAndFlags) {
  // Flags 0x1F set five bits, and 0x05 sets bits 0 and 2.
  Receive(Entry(0x1F, 20001, QStringLiteral("小明")) + Entry(0x05, 20002, QStringLiteral("Bob")));
  const SearchPage& page = SearchResultPage();
  ASSERT_EQ(page.count, 2);
  EXPECT_EQ(page.rows[0].userID(), 20001);
  EXPECT_EQ(page.rows[0].nickname(), QString::fromUtf8("小明"));
  EXPECT_EQ(page.rows[0].portrait(), 20001 % 12);
  // Flag bit i lands as 0 or 1 in row byte 75+i; 0x1F gives 1 in bytes 75 to 79.
  for (int bit = 0; bit < 5; ++bit) EXPECT_EQ(page.rows[0].bytes[75 + bit], 1) << bit;
  // 0x05 gives 1,0,1,0,0 and the bytes after the flags stay 0.
  EXPECT_EQ(QByteArray(page.rows[1].bytes.data() + 75, 7), QByteArray("\1\0\1\0\0\0\0", 7));
  EXPECT_EQ(page.rows[1].nickname(), QStringLiteral("Bob"));
  EXPECT_EQ(results.shown, 1);
}

TEST_F(SearchFramesTest, SixteenEntriesShowFifteenRowsAndAnEmptyReplyNone) {
  QByteArray body;
  for (int i = 0; i < 16; ++i) body += Entry(0, 30000 + i, QString::number(i));
  Receive(body);
  // Only the first fifteen entries are kept, so the last row holds 30014 and 30015 is dropped.
  EXPECT_EQ(SearchResultPage().count, 15);
  EXPECT_EQ(SearchResultPage().rows[14].userID(), 30014);
  Receive(QByteArray());
  EXPECT_EQ(SearchResultPage().count, 0);
  EXPECT_EQ(results.shown, 2);  // the window shows the empty page too
}

TEST_F(SearchFramesTest, EntriesThatDoNotFitTheBodyEndThePage) {
  const QByteArray a = Entry(0, 20001, QStringLiteral("a"));
  const QByteArray b = Entry(0, 20002, QStringLiteral("b"));
  const struct {
    const char* name;
    QByteArray body;
    int rows;
  } cases[] = {
      {"second entry cut", a + b.left(b.size() - 1), 1},
      {"a lone last byte", a + QByteArray(1, '\x1f'), 1},
      {"a length without its stream", QByteArray("\x01\x30", 2), 0},
      {"a stream that does not inflate", QByteArray("\x01\x03xyz", 5), 1},
  };
  for (const auto& c : cases) {
    const QByteArray body(c.body.constData(), c.body.size());
    Receive(body);
    EXPECT_EQ(SearchResultPage().count, c.rows) << c.name;
  }
  // A row whose stream gave nothing is a zero row with its flags.
  EXPECT_EQ(SearchResultPage().rows[0].userID(), 0);
  // The last case's flags byte is 0x01, which sets flag 0 on an otherwise zero row.
  EXPECT_TRUE(SearchResultPage().rows[0].flag(0));
}

}  // namespace searchframes_test
