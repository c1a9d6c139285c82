/*
 * Checks the conversion between a day-count double and a local QDateTime. The whole part counts
 * days from 1899-12-30 and the fraction is the time of day. Each known value is checked in both
 * directions, along with millisecond rounding, rounding up to the next midnight, invalid input,
 * and UTC input.
 */
#include "platform/db/tdatetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Case {
  double value;
  QDateTime when;
};

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

TEST(TDateTime, KnownValuesBothWays) {
  const Case cases[] = {
      {0.0, local(1899, 12, 30)},
      {1.5, local(1899, 12, 31, 12)},
      {2.75, local(1900, 1, 1, 18)},
      {-1.25, local(1899, 12, 29, 6)},  // the fraction counts forwards before the epoch too
      {45000.25, local(2023, 3, 15, 6)},
      {36526.0 + 0.5 / 86400.0, local(2000, 1, 1, 0, 0, 0, 500)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(db::FromTDateTime(c.value), c.when) << c.value;
    // A tolerance of 1e-9 days is about 86 microseconds, well under the one millisecond that the
    // values carry.
    EXPECT_NEAR(db::ToTDateTime(c.when), c.value, 1e-9) << qPrintable(c.when.toString());
  }
}

TEST(TDateTime, RoundTripKeepsMilliseconds) {
  const QDateTime t = local(2024, 2, 29, 23, 59, 59, 999);
  EXPECT_EQ(db::FromTDateTime(db::ToTDateTime(t)), t);
}

// -1.0 - (1.0 - 1e-12) is day -1 at almost 24:00. It rounds to midnight of day 0, which is
// 1899-12-30.
TEST(TDateTime, RoundingToMidnightCarriesToTheNextDay) {
  EXPECT_EQ(db::FromTDateTime(1.0 - 1e-12), local(1899, 12, 31));
  EXPECT_EQ(db::FromTDateTime(-1.0 - (1.0 - 1e-12)), local(1899, 12, 30));
}

TEST(TDateTime, NonFiniteAndFarValuesAreInvalid) {
  EXPECT_FALSE(db::FromTDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
  EXPECT_FALSE(db::FromTDateTime(std::numeric_limits<double>::infinity()).isValid());
  EXPECT_FALSE(db::FromTDateTime(1e300).isValid());
}

// The stored value keeps no zone, so a UTC time comes back as the same instant in local time.
TEST(TDateTime, UtcInputIsStoredAsLocalTime) {
  const QDateTime utc = QDateTime(QDate(2023, 6, 1), QTime(12, 0), Qt::UTC);
  EXPECT_EQ(db::FromTDateTime(db::ToTDateTime(utc)), utc.toLocalTime());
}

}  // namespace
