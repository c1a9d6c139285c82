/*
 * Checks CompareVersionTexts by the sign of its result: dotted parts compare as numbers, so 1.10
 * beats 1.9, trailing zero parts change nothing, and an empty text sorts first.
 */
#include "client/store/versiontext.h"

#include <gtest/gtest.h>

TEST(VersionText, ComparesDottedComponentsAsNumbers) {
  const struct {
    const char *a, *b;
    int sign;
  } cases[] = {
      {"9.0c", "4.08", 1},
      {"4.07", "4.08", -1},
      {"4.08", "4.08", 0},
      {"4.08.00", "4.08", 0},
      {"1.10", "1.9", 1},
      {"0.65", "0.65", 0},
      {"4.09.00.0904", "4.08", 1},
      {"9.0b", "9.0c", -1},
      {"", "4.08", -1},
      {"10", "9.9", 1},
  };
  for (const auto& c : cases) {
    const int r = CompareVersionTexts(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    // Each pair is also compared swapped, which must flip the sign.
    EXPECT_EQ((CompareVersionTexts(c.b, c.a) > 0) - (CompareVersionTexts(c.b, c.a) < 0), -c.sign);
  }
}
