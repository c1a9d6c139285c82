// The shared screen's codec: what the sharer encodes the viewer rebuilds exactly, frame after
// frame, with the tile modes chosen by how much of a tile changed; and hostile updates change
// nothing.
#include <bzlib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "client/remote/screendecoder.h"
#include "client/remote/screenencoder.h"

namespace screencodec_test {

// The tile image the viewer should hold for a screen.
std::vector<std::uint8_t> TilesOf(const ScreenGeometry& g, const std::uint8_t* screen) {
  std::vector<std::uint8_t> image(g.imageBytes);
  CutIntoTiles(g, screen, static_cast<std::size_t>(g.width), image.data());
  return image;
}

// Changes `count` bytes of tile t of the screen, counted in the tile's own byte order from
// `first` on.
void ChangeTileBytes(const ScreenGeometry& g, std::uint8_t* screen, int t, std::size_t first,
                     std::size_t count) {
  for (std::size_t i = first; i < first + count; ++i) {
    const int x = g.TileX(t) + static_cast<int>(i % g.tileWidth);
    const int y = g.TileY(t) + static_cast<int>(i / g.tileWidth);
    screen[static_cast<std::size_t>(y) * g.width + x] ^= 0x5a;
  }
}

struct Step {
  const char* what;
  // Changes the screen; returns the mode tile 5 must get (others stay unchanged).
  TileMode (*change)(const ScreenGeometry& g, std::uint8_t* screen);
};

const Step kSteps[] = {
    {"unchanged", [](const ScreenGeometry&, std::uint8_t*) { return TileUnchanged; }},
    {"a few pixels",
     [](const ScreenGeometry& g, std::uint8_t* s) {
       ChangeTileBytes(g, s, 5, 3, 5);
       return TileXorDelta;
     }},
    {"a quarter of the tile",
     [](const ScreenGeometry& g, std::uint8_t* s) {
       ChangeTileBytes(g, s, 5, 0, g.tileBytes / 4);
       return TileWhole;
     }},
    {"one byte less than a quarter",
     [](const ScreenGeometry& g, std::uint8_t* s) {
       ChangeTileBytes(g, s, 5, 0, g.tileBytes / 4 - 1);
       return TileXorDelta;
     }},
    {"the whole tile",
     [](const ScreenGeometry& g, std::uint8_t* s) {
       ChangeTileBytes(g, s, 5, 0, g.tileBytes);
       return TileWhole;
     }},
    {"only the bytes after the last whole block",
     [](const ScreenGeometry& g, std::uint8_t* s) {
       const std::size_t tail = g.tileBytes % 8;
       if (tail == 0) {
         ChangeTileBytes(g, s, 5, 8, 1);
         return TileXorDelta;
       }
       ChangeTileBytes(g, s, 5, g.tileBytes - tail, tail);
       return TileWhole;
     }},
};

class ScreenCodecRoundTrip : public ::testing::TestWithParam<QSize> {};

TEST_P(ScreenCodecRoundTrip, TheViewerRebuildsEachFrameOfTheSharer) {
  const auto g = ScreenGeometry::Of(GetParam().width(), GetParam().height());
  ASSERT_TRUE(g);
  ScreenEncoder encoder(*g);
  ScreenDecoder decoder(*g);
  std::vector<std::uint8_t> screen(g->imageBytes);
  std::mt19937 random(7);
  // A desktop-like start: bands of colour with some noise.
  for (std::size_t i = 0; i < screen.size(); ++i)
    screen[i] = static_cast<std::uint8_t>((i / 4096) % 200 + (random() % 16 == 0 ? 3 : 0));

  auto send = [&](bool whole) {
    std::memcpy(encoder.Screen(), screen.data(), screen.size());
    const auto update = encoder.Encode(whole);
    EXPECT_TRUE(update);
    if (!update) return ScreenTileMap{};
    EXPECT_TRUE(decoder.Apply(update->constData(), static_cast<std::size_t>(update->size())));
    EXPECT_EQ(decoder.Frame(), TilesOf(*g, screen.data()));
    return encoder.Map();
  };
  ScreenTileMap whole;
  whole.fill(TileWhole);
  EXPECT_EQ(send(true), whole);
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    const TileMode expected = step.change(*g, screen.data());
    ScreenTileMap map{};
    map[5] = expected;
    EXPECT_EQ(send(false), map);
  }
  // The picture is the screen as it stands, but for the columns and rows no tile carries.
  const QImage& image = decoder.Image();
  ASSERT_EQ(image.size(), GetParam());
  for (int y : {0, g->tileHeight * 4 - 1})
    for (int x : {0, g->tileWidth + 3, g->tileWidth * 4 - 1})
      EXPECT_EQ(image.pixelIndex(x, y), screen[static_cast<std::size_t>(y) * g->width + x]);
}

// 1023 x 767 has tiles of 48705 bytes, whose last byte lies after the last whole block.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenCodecRoundTrip,
                         ::testing::Values(QSize(1920, 1080), QSize(1366, 768), QSize(1023, 767)));

TEST(ScreenCodec, AnUnchangedTileIsZerosUpToItsLastWholeBlock) {
  const auto g = ScreenGeometry::Of(1023, 767);
  ASSERT_TRUE(g);
  ScreenEncoder encoder(*g);
  std::memset(encoder.Screen(), 9, g->imageBytes);
  ASSERT_TRUE(encoder.Encode(true));
  std::memset(encoder.Screen(), 9, g->imageBytes);
  const auto update = encoder.Encode(false);
  ASSERT_TRUE(update);
  std::vector<char> image(g->imageBytes);
  unsigned int length = static_cast<unsigned int>(image.size());
  ASSERT_EQ(
      BZ2_bzBuffToBuffDecompress(image.data(), &length, const_cast<char*>(update->constData()) + 16,
                                 static_cast<unsigned int>(update->size() - 16), 0, 0),
      BZ_OK);
  const std::size_t blocks = g->tileBytes / 8 * 8;
  for (int t = 0; t < kScreenTiles; ++t) {
    const char* tile = image.data() + g->TileOffset(t);
    EXPECT_EQ(std::count(tile, tile + blocks, 0), static_cast<std::ptrdiff_t>(blocks)) << t;
  }
  // An unchanged screen costs next to nothing on the wire.
  EXPECT_LT(update->size(), 1024);
}

TEST(ScreenCodec, TileRowsArePackedToTheTileWidthWhateverTheScreensRowLength) {
  // A screen 1023 pixels wide, held in rows padded to 1024 bytes.
  const auto g = ScreenGeometry::Of(1023, 100);
  ASSERT_TRUE(g);
  const std::size_t stride = 1024;
  std::vector<std::uint8_t> screen(stride * 100, 0xee), back(stride * 100, 0);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 1023; ++x) screen[y * stride + x] = static_cast<std::uint8_t>(x ^ y);
  std::vector<std::uint8_t> image(g->imageBytes, 0xcc);
  CutIntoTiles(*g, screen.data(), stride, image.data());
  // Tile 1's second row starts tileWidth bytes after its first, at screen column tileWidth.
  EXPECT_EQ(image[g->TileOffset(1) + g->tileWidth], static_cast<std::uint8_t>(g->tileWidth ^ 1));
  // Nothing after the sixteenth tile.
  EXPECT_TRUE(std::all_of(image.begin() + 16 * g->tileBytes, image.end(),
                          [](std::uint8_t b) { return b == 0; }));
  PasteTiles(*g, image.data(), back.data(), stride);
  for (int y = 0; y < g->tileHeight * 4; ++y)
    for (int x = 0; x < g->tileWidth * 4; ++x)
      ASSERT_EQ(back[y * stride + x], screen[y * stride + x]) << x << "," << y;
}

TEST(ScreenCodec, TheSidesAndPixelsAScreenMayHave) {
  struct Case {
    int w, h;
    bool ok;
  } cases[] = {{16, 16, true},        {15, 16, false},     {16, 15, false},    {0, 0, false},
               {16384, 1024, true},   {16385, 16, false},  {4096, 4096, true}, {4097, 4096, false},
               {65535, 65535, false}, {-1920, 1080, false}};
  for (const Case& c : cases)
    EXPECT_EQ(ScreenGeometry::Of(c.w, c.h).has_value(), c.ok) << c.w << "x" << c.h;
}

TEST(ScreenCodec, CountAndXorOverBlocks) {
  std::vector<std::uint8_t> a(37, 1), b(37, 1);
  for (std::size_t i : {0u, 7u, 8u, 20u, 36u}) b[i] = 2;
  EXPECT_EQ(CountDiffBytes(a.data(), b.data(), 37), 5u);
  EXPECT_EQ(CountDiffBytes(a.data(), b.data(), 36), 4u);
  XorBlocks64(a.data(), b.data(), 4);
  EXPECT_EQ(a[0], 3);
  EXPECT_EQ(a[1], 0);
  EXPECT_EQ(a[32], 1);  // after the fourth block: untouched
}

// --- updates the viewer must not take --------------------------------------------------

QByteArray Compressed(const std::vector<char>& image) {
  QByteArray out(static_cast<qsizetype>(image.size() + image.size() / 100 + 700), '\0');
  unsigned int length = static_cast<unsigned int>(out.size());
  BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(image.data()),
                           static_cast<unsigned int>(image.size()), 6, 0, 0);
  out.truncate(length);
  return out;
}

TEST(ScreenCodec, AnUpdateThatIsShortOrDoesNotDecompressToTheScreenChangesNothing) {
  const auto g = ScreenGeometry::Of(64, 48);
  ASSERT_TRUE(g);
  const QByteArray map(16, '\x02');
  const QByteArray good = map + Compressed(std::vector<char>(g->imageBytes, 7));
  const QByteArray cases[] = {
      QByteArray(),
      map.left(15),
      map,                                                        // no stream at all
      map + "BZh6 this is not bzip2",                             // a bad stream
      good.left(good.size() - 5),                                 // a stream cut short
      map + Compressed(std::vector<char>(g->imageBytes - 1, 7)),  // one byte short
      map + Compressed(std::vector<char>(g->imageBytes + 1, 7)),  // one byte over
  };
  for (const QByteArray& bad : cases) {
    ScreenDecoder decoder(*g);
    EXPECT_FALSE(decoder.Apply(bad.constData(), static_cast<std::size_t>(bad.size())))
        << bad.size();
    EXPECT_TRUE(decoder.FirstUpdate());
    EXPECT_EQ(decoder.Frame(), std::vector<std::uint8_t>(g->imageBytes, 0));
    // The next good update is still taken whole.
    EXPECT_TRUE(decoder.Apply(good.constData(), static_cast<std::size_t>(good.size())));
    EXPECT_EQ(decoder.Frame(), std::vector<std::uint8_t>(g->imageBytes, 7));
  }
}

TEST(ScreenCodec, AFrameThatCannotBeSentKeepsTheImageTheViewerHas) {
  // Random pixels at 2048 x 2048 do not compress below the four megabytes a packet carries.
  const auto g = ScreenGeometry::Of(2048, 2048);
  ASSERT_TRUE(g);
  ScreenEncoder encoder(*g);
  ScreenDecoder decoder(*g);
  std::vector<std::uint8_t> screen(g->imageBytes, 40);
  std::memcpy(encoder.Screen(), screen.data(), screen.size());
  auto first = encoder.Encode(true);
  ASSERT_TRUE(first);
  ASSERT_TRUE(decoder.Apply(first->constData(), static_cast<std::size_t>(first->size())));

  std::mt19937 random(3);
  for (std::size_t i = 0; i < g->imageBytes; ++i)
    encoder.Screen()[i] = static_cast<std::uint8_t>(random());
  EXPECT_FALSE(encoder.Encode(false));

  // The next update is a delta from the image the viewer holds, not from the lost one.
  screen[12345] = 41;
  std::memcpy(encoder.Screen(), screen.data(), screen.size());
  const auto next = encoder.Encode(false);
  ASSERT_TRUE(next);
  ASSERT_TRUE(decoder.Apply(next->constData(), static_cast<std::size_t>(next->size())));
  EXPECT_EQ(decoder.Frame(), TilesOf(*g, screen.data()));
}

}  // namespace screencodec_test
