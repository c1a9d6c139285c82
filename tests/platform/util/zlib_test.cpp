/*
 * Checks the zlib wrappers against one deterministic sample. zCompress output is fed to three
 * readers. zUncompress returns a record of zlib's result code, the bytes produced and whether the
 * output buffer ran out. zUncompressExact gives a value only when exactly the expected size comes
 * out and nothing read is damaged. zUncompressAny gives a value only for a complete, undamaged
 * stream within its limit.
 */
#include "platform/util/zlib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace {
// Fixed seed, so every run compresses the same bytes. Most bytes follow the repeating i % 13
// pattern, which keeps the sample compressible. Where a draw is divisible by 7, a second draw
// fills the byte instead.
QByteArray sample(qsizetype size, unsigned seed = 7) {
  std::mt19937 rng(seed);
  QByteArray b(size, '\0');
  for (qsizetype i = 0; i < size; ++i) b[i] = static_cast<char>(rng() % 7 == 0 ? rng() : i % 13);
  return b;
}
}  // namespace

TEST(ZCompress, LevelNineRoundTrip) {
  const QByteArray plain = sample(482);
  const QByteArray z = util::zCompress(plain);
  ASSERT_FALSE(z.isEmpty());
  EXPECT_EQ(static_cast<unsigned char>(z[0]), 0x78);  // a zlib header
  EXPECT_EQ(static_cast<unsigned char>(z[1]), 0xDA);  // ... that says "best compression"
  EXPECT_EQ(util::zUncompressExact(z, 482), plain);
  EXPECT_EQ(util::zUncompressAny(z, 482), plain);
}

TEST(ZUncompressExact, AcceptsOnlyTheWholeExpectedSize) {
  const QByteArray plain = sample(482);
  const QByteArray z = util::zCompress(plain);
  QByteArray badCheck = z;
  // Flipping the lowest bit of the last byte damages only the trailing checksum, not the data.
  badCheck[badCheck.size() - 1] = static_cast<char>(badCheck.back() ^ 0x01);
  const struct {
    const char* what;
    QByteArray stream;
    bool accepted;
  } cases[] = {
      {"whole stream", z, true},
      // The last bytes are the checksum; without them all the data is still there, and zlib
      // reports a buffer error while having produced everything.
      {"missing last byte", z.left(z.size() - 1), true},
      {"missing whole checksum", z.left(z.size() - 4), true},
      {"trailing bytes after the end", z + "junk", true},
      {"cut in the data", z.left(z.size() / 2), false},
      {"shorter record", util::zCompress(plain.left(400)), false},
      {"longer record", util::zCompress(plain + "x"), false},
      {"wrong checksum", badCheck, false},
      {"junk", QByteArray("this is not a zlib stream at all"), false},
      {"empty", QByteArray(), false},
  };
  for (const auto& c : cases) {
    const auto out = util::zUncompressExact(c.stream, 482);
    EXPECT_EQ(out.has_value(), c.accepted) << c.what;
    // Checking out first keeps an unexpectedly rejected case from dereferencing an empty optional.
    if (out && c.accepted) {
      EXPECT_EQ(*out, plain) << c.what;
    }
  }
}

TEST(ZUncompress, ReportsWhatZlibDidAndProduced) {
  const QByteArray plain = sample(482);
  const QByteArray z = util::zCompress(plain);

  const auto whole = util::zUncompress(z, 482);
  EXPECT_EQ(whole.zlibResult, Z_OK);
  EXPECT_EQ(whole.data, plain);
  EXPECT_FALSE(whole.overran);

  // One trailer byte is missing: all 482 bytes come out, but the stream never ends, so zlib
  // reports Z_BUF_ERROR.
  const auto cut = util::zUncompress(z.left(z.size() - 1), 482);
  EXPECT_EQ(cut.zlibResult, Z_BUF_ERROR);
  EXPECT_EQ(cut.data, plain);

  // A 100-byte buffer fills before the data ends; overran tells this apart from the truncated
  // stream above, which has the same result code.
  const auto small = util::zUncompress(z, 100);
  EXPECT_EQ(small.zlibResult, Z_BUF_ERROR);
  EXPECT_TRUE(small.overran);
  EXPECT_EQ(small.data, plain.left(100));

  // Damaged data must yield a code other than both success and the buffer error.
  const auto junk = util::zUncompress(QByteArray("\x78\x9c\xff\xff\xff", 5), 482);
  EXPECT_NE(junk.zlibResult, Z_OK);
  EXPECT_NE(junk.zlibResult, Z_BUF_ERROR);

  // A size that cannot be a buffer produces nothing instead of writing anywhere.
  const auto negative = util::zUncompress(z, -1);
  EXPECT_TRUE(negative.data.isEmpty());
  EXPECT_FALSE(util::zUncompressExact(z, -1).has_value());
}

TEST(ZUncompressAny, StopsAtTheLimitAndRejectsDamage) {
  // 50000 bytes make a stream far longer than one small buffer. A limit of 49999, one byte short
  // of the output, is rejected rather than truncated.
  const QByteArray plain = sample(50000);
  const QByteArray z = util::zCompress(plain);
  EXPECT_EQ(util::zUncompressAny(z, 50000), plain);
  EXPECT_FALSE(util::zUncompressAny(z, 49999).has_value());
  EXPECT_FALSE(util::zUncompressAny(z.left(z.size() - 1), 50000).has_value());
  EXPECT_FALSE(util::zUncompressAny(QByteArray("junk"), 50000).has_value());
}
