// The bodies of the search requests, byte for byte, and what is sent while logged in or out.
#include "client/search/usersearch.h"

#include <gtest/gtest.h>

#include "client/session/session.h"
#include "searchfixture.h"

namespace usersearch_test {

// Turns a hex literal into raw bytes, so expected bodies can be compared with the bodies the
// fixture records as sent.
QByteArray Hex(const char* hex) {
  return QByteArray::fromHex(hex);
}

TEST(UserSearchBodies, ListingsCarryTheSubCodeTheFilterAndTheAreaWithItsNul) {
  const struct {
    char sub;
    std::uint8_t filter;
    const char* area;
    const char* hex;
  } cases[] = {
      {'c', 24, "", "6318"},
      {'c', 24, "上海市", "63180a4e776d025e0000"},
      {'c', 16, "", "6310"},
      {'p', 31, "", "701f"},
      {'n', 8, "北京市", "6e081753ac4e025e0000"},
      {'c', 24, "a", "631861000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    const QByteArray body = UserSearch::ListingBody(c.sub, c.filter, QString::fromUtf8(c.area));
    EXPECT_EQ(body.toHex(), QByteArray(c.hex));
    const qsizetype chars = QString::fromUtf8(c.area).size();
    // The size rule: an empty area gives a two-byte body, and any other takes two bytes per UTF-16
    // character plus four, so "上海市" gives 3 × 2 + 4 = 10 bytes and "a" gives 6, the 12 hex digits
    // of its case.
    EXPECT_EQ(body.size(), chars ? 2 * chars + 4 : 2);
  }
}

// A number body needs plain decimal digits up to 2147483647, with leading zeros allowed. A sign, a
// space, a letter, an empty text or one more refuses it. E-mail keeps its letters' case, since its
// two spellings expect different bytes, and refuses characters outside ASCII.
TEST(UserSearchBodies, ACustomSearchSendsOnlyWhatTheServerCanTake) {
  using U = UserSearch;
  const struct {
    U::Criterion criterion;
    const char* text;
    const char* hex;  // nullptr: nothing is sent
  } cases[] = {
      {U::ByNumber, "12345", "430139300000"},
      {U::ByNumber, "0000012345", "430139300000"},
      {U::ByNumber, "2147483647", "4301ffffff7f"},
      {U::ByNumber, "2147483648", nullptr},
      {U::ByNumber, "9999999999", nullptr},
      {U::ByNumber, "12345678901", nullptr},
      {U::ByNumber, "", nullptr},
      {U::ByNumber, "+12", nullptr},
      {U::ByNumber, " 12", nullptr},
      {U::ByNumber, "12a", nullptr},
      {U::ByNickname, "ab", "4302610062000000"},
      {U::ByNickname, "小红", "43020f5ca27e0000"},
      {U::ByNickname, "", nullptr},
      {U::ByEmail, "a@b.c", "43036140622e6300"},
      {U::ByEmail, "A@B.C", "43034140422e4300"},
      {U::ByEmail, "", nullptr},
      {U::ByEmail, "小红@example.org", nullptr},
      {U::ByEmail, "é@example.org", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto body = UserSearch::CustomBody(c.criterion, QString::fromUtf8(c.text));
    if (!c.hex) {
      EXPECT_FALSE(body.has_value());
      continue;
    }
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->toHex(), QByteArray(c.hex));
  }
}

TEST(UserSearchBodies, TheLengthsFollowTheTextAtTheLimits) {
  // Nickname: 2 x characters + 4; e-mail: characters + 3, at most 31 of them.
  EXPECT_EQ(UserSearch::CustomBody(UserSearch::ByNickname, QString(9, 'n'))->size(), 22);
  EXPECT_EQ(UserSearch::CustomBody(UserSearch::ByEmail, QString(31, 'e'))->size(), 34);
  EXPECT_FALSE(UserSearch::CustomBody(UserSearch::ByEmail, QString(32, 'e')).has_value());
  // A number body has one size whatever its digits, as the 12 hex digits of every number case also
  // show.
  EXPECT_EQ(UserSearch::CustomBody(UserSearch::ByNumber, "1")->size(), 6);
}

class UserSearchSending : public SearchFixture {};

TEST_F(UserSearchSending, WhileLoggedOutEveryRequestShowsLine95AndSendsNothing) {
  // Each of the three states counts as logged out, and three calls in each give the nine notices
  // checked below.
  for (int state : {SessionClosed, SessionConnected, SessionConnecting}) {
    SCOPED_TRACE(state);
    Session.state.store(state);
    EXPECT_FALSE(UserSearch::List(UserSearch::kFirstPage, {}));
    EXPECT_FALSE(UserSearch::List(UserSearch::kNextPage, {}));
    // Line 95 even when the text would have sent nothing.
    EXPECT_FALSE(UserSearch::Custom(UserSearch::ByNumber, {}));
  }
  EXPECT_TRUE(sent.isEmpty());
  EXPECT_EQ(noticeLines(), QList<int>(9, 95));
}

// The first call uses the fixture's filter. After SearchFilter changes to 17, the second body
// carries 17, so the filter is read at each call rather than kept from an earlier one.
TEST_F(UserSearchSending, ListingsTakeTheFilterAsItIsNow) {
  EXPECT_TRUE(UserSearch::List(UserSearch::kFirstPage, {}));
  SearchFilter = 17;
  EXPECT_TRUE(UserSearch::List(UserSearch::kPreviousPage, QString::fromUtf8("上海市")));
  EXPECT_EQ(sentBodies(), (QList<QByteArray>{Hex("6318"), Hex("70110a4e776d025e0000")}));
  EXPECT_TRUE(noticeLines().isEmpty());
}

// A text that gives no body makes Custom return false without any notice, unlike the logged-out
// case. The valid search after it is the only body sent.
TEST_F(UserSearchSending, ACustomSearchThatCannotBeSentSaysNothing) {
  EXPECT_FALSE(UserSearch::Custom(UserSearch::ByNumber, "2147483648"));
  EXPECT_FALSE(UserSearch::Custom(UserSearch::ByEmail, QString::fromUtf8("名@x.org")));
  EXPECT_TRUE(UserSearch::Custom(UserSearch::ByNumber, "12345"));
  EXPECT_EQ(sentBodies(), QList<QByteArray>{Hex("430139300000")});
  EXPECT_TRUE(noticeLines().isEmpty());
}

}  // namespace usersearch_test
