// The search requests of a real login against the stand-in server, with forty other users
// online (half of them male): the first page, paging forwards past the end and back, the
// filter by sex, and the custom search by e-mail address in any case.
#include <gtest/gtest.h>

#include "client/frames/searchframes.h"
#include "client/roles/searchresults.h"
#include "client/seam/role.h"
#include "client/search/usersearch.h"
#include "usersession.h"

namespace searchsession_test {

class Pages : public SearchResults {
 public:
  int shown = 0;
  void ShowResults() override { ++shown; }
};

class SearchSessionTest : public UserSessionTest {
 protected:
  // Forty users fill two pages of 15 and one of 10.
  static constexpr int kOthers = 40;

  void SetUp() override {
    UserSessionTest::SetUp();
    // The ShowResults calls of the search reach pages, which counts them.
    Role<SearchResults>::Set(&pages);
    for (int i = 0; i < kOthers; ++i) {
      auto reg = std::make_unique<RawClient>();
      ASSERT_TRUE(reg->connectTo(server->tcpPort()));
      // Names run from user00 to user39, zero-padded, so user07 is the account registered at index
      // 7.
      const QString name = QStringLiteral("user%1").arg(i, 2, 10, QLatin1Char('0'));
      const std::int32_t n =
          reg->registerAccount("pw", testRecord(name, QString::fromUtf8("上海市"), i % 2 ? 1 : 0));
      ASSERT_NE(n, 0);
      // The account logs in on a second connection. Each one is kept in others so the user stays
      // online until TearDown clears them, before the base fixture ends.
      auto c = std::make_unique<RawClient>();
      ASSERT_TRUE(c->connectTo(server->tcpPort()));
      ASSERT_EQ(c->login(n, "pw"), 'O');
      numbers.append(n);
      others.push_back(std::move(c));
    }
    // The client logs in only after all forty are online.
    logIn();
  }
  void TearDown() override {
    Role<SearchResults>::Reset();
    others.clear();
    UserSessionTest::TearDown();
  }
  // Sends the listing request and returns the page that answers it.
  QList<std::int32_t> page(char sub) {
    // Comparing with the count before the request makes the wait end on the page that answers it,
    // not on an earlier one.
    const int before = pages.shown;
    EXPECT_TRUE(UserSearch::List(sub, {}));
    EXPECT_TRUE(driveUntil([&] { return pages.shown > before; }));
    return shownNumbers();
  }
  static QList<std::int32_t> shownNumbers() {
    QList<std::int32_t> out;
    const SearchPage& p = SearchResultPage();
    for (int i = 0; i < p.count; ++i) out.append(p.rows[static_cast<size_t>(i)].userID());
    return out;
  }

  Pages pages;
  QList<std::int32_t> numbers;
  std::vector<std::unique_ptr<RawClient>> others;
};

TEST_F(SearchSessionTest, PagesGoForwardToTheLastAndStayThereThenBack) {
  const QList<std::int32_t> first = page(UserSearch::kFirstPage);
  EXPECT_EQ(first, numbers.mid(0, 15));
  EXPECT_EQ(page(UserSearch::kNextPage), numbers.mid(15, 15));
  const QList<std::int32_t> last = page(UserSearch::kNextPage);
  EXPECT_EQ(last, numbers.mid(30, 10));
  // Paging past the end shows the last page again.
  EXPECT_EQ(page(UserSearch::kNextPage), last);
  // Going back from the last page gives the middle one, numbers 15 to 29.
  EXPECT_EQ(page(UserSearch::kPreviousPage), numbers.mid(15, 15));
  EXPECT_EQ(page(UserSearch::kFirstPage), first);
}

TEST_F(SearchSessionTest, TheMaleBoxAloneListsOnlyMen) {
  SearchFilter = 8;
  const QList<std::int32_t> men = page(UserSearch::kFirstPage);
  // Twenty of the forty match: a page of 15, then the remaining 5.
  ASSERT_EQ(men.size(), 15);
  for (int i = 0; i < SearchResultPage().count; ++i) {
    EXPECT_TRUE(SearchResultPage().rows[static_cast<size_t>(i)].flag(3)) << i;
    EXPECT_FALSE(SearchResultPage().rows[static_cast<size_t>(i)].flag(4)) << i;
  }
  EXPECT_EQ(page(UserSearch::kNextPage).size(), 5);
}

TEST_F(SearchSessionTest, AnEMailAddressFindsItsUserWhateverItsCase) {
  // Lower and upper case must both find the same single user.
  for (const char* address : {"user07@example.org", "USER07@Example.ORG"}) {
    const int before = pages.shown;
    ASSERT_TRUE(UserSearch::Custom(UserSearch::ByEmail, QString::fromLatin1(address)));
    ASSERT_TRUE(driveUntil([&] { return pages.shown > before; }));
    EXPECT_EQ(shownNumbers(), QList<std::int32_t>{numbers[7]}) << address;
    EXPECT_EQ(SearchResultPage().rows[0].nickname(), QStringLiteral("user07"));
  }
}

}  // namespace searchsession_test
