/*
 * Checks that VersionHint writes the build as the date's month and day in four digits, and leaves
 * out flags of two letters or fewer, as "b" and "ab" show.
 */
#include "client/store/versioninfo.h"

#include <gtest/gtest.h>

TEST(VersionHint, ShortFlagsGiveThePlainForm) {
  const struct {
    QString version, flags;
    QDate date;
    QString hint;
  } cases[] = {
      {"1.2", "", QDate(2005, 8, 15), "Version 1.2,Build 0815."},
      {"1.2", "b", QDate(2005, 1, 5), "Version 1.2,Build 0105."},
      {"1.2", "ab", QDate(2005, 12, 31), "Version 1.2,Build 1231."},
      {"1.2", "beta", QDate(2005, 8, 15), QString::fromUtf8("Version 1.2,beta，Build 0815.")},
  };
  for (const auto& c : cases) EXPECT_EQ(VersionHint({c.version, c.flags, c.date}), c.hint) << c.flags;
}
