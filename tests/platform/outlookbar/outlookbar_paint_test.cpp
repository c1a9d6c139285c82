// What the contact bar's controls draw: gradients, strips, bodies and buttons, sampled from
// their pictures (never compared as whole images: fonts differ between machines).
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <functional>

#include "outlookbarfixture.h"
#include "platform/outlookbar/buttontheme.h"
#include "platform/outlookbar/stylebuttontheme.h"
#include "platform/vcl/imagelist.h"

namespace outlookbar_paint_test {

using outlookbarfixture::BarTest;

// Test colours: red marks picture corners and is skipped as text by leftmostInk, teal is the
// highlight font colour and the image mask colour, and magenta is a background that painting must
// leave untouched.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kTeal(0, 128, 128);
const QColor kMagenta(255, 0, 255);

// Converts a vcl colour, system colours such as clBtnShadow included, into the QColor form the
// rendered pixels are compared against.
QColor sys(vcl::TColor c) {
  return vcl::ToQColor(c);
}

// A 32 x 32 blue picture whose top-left 2 x 2 pixels are red, so that its corner is found
// also at half size.
QImage cornered() {
  // Format_RGB32 pictures are opaque, so pixelColor compares exactly equal to the opaque QColors
  // used in the expectations.
  QImage img(32, 32, QImage::Format_RGB32);
  img.fill(kBlue);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) img.setPixelColor(x, y, kRed);
  return img;
}

QImage solid(QColor c) {
  QImage img(32, 32, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// QRect right() and bottom() are inclusive, so both loops run to them: a 40 x 30 area visits
// exactly 1200 pixels.
int countPixels(const QImage& img, const QRect& area, const std::function<bool(QColor)>& pred) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (pred(img.pixelColor(x, y))) ++n;
  return n;
}

int countColor(const QImage& img, const QRect& area, QColor c) {
  return countPixels(img, area, [&](QColor p) { return p == c; });
}

// The first column of `area` with a pixel that is neither `background` nor red (text).
int leftmostInk(const QImage& img, const QRect& area, QColor background) {
  // Scans column by column, so the first hit is in the leftmost column that has ink; -1 means the
  // area held only background and red.
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const QColor p = img.pixelColor(x, y);
      if (p != background && p != kRed) return x;
    }
  return -1;
}

// Where the top-left red pixel of a picture ended up.
QPoint firstRed(const QImage& img) {
  // Row-major scan, so for cornered() this finds the top-left pixel of the red block; {-1, -1}
  // means no red was drawn.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == kRed) return {x, y};
  return {-1, -1};
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint at) {
  // Only a press reports the left button as held in buttons(); moves and releases report no held
  // button.
  QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void enter(QWidget* w) {
  // The local and window positions are both (5, 5), a point inside any widget these tests use.
  QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(w, &e);
}

// ---- Gradients ----

struct GradientCase {
  TGradientType type;
  QSize size;
};

class OutlookBarGradientFill : public ::testing::TestWithParam<GradientCase> {};

// A gradient whose two colours are equal must cover every pixel of its area with that colour,
// whatever its type and however thin the area.
TEST_P(OutlookBarGradientFill, EqualStartAndEndColoursPaintAUniformBody) {
  const GradientCase& c = GetParam();
  TGradient g;
  g.SetGradientType(c.type);
  g.SetStartColor(vcl::RGBColor(10, 200, 30));
  g.SetEndColor(vcl::RGBColor(10, 200, 30));
  QImage img(60, 50, QImage::Format_RGB32);
  img.fill(kMagenta);
  const QRect area(QPoint(5, 4), c.size);
  {
    QPainter p(&img);
    g.PaintGradient(p, area);
  }
  // The whole area must match, e.g. a 40 x 30 area gives 1200 pixels.
  EXPECT_EQ(countColor(img, area, QColor(10, 200, 30)), c.size.width() * c.size.height());
  // (4, 3) touches the area's top-left corner (5, 4) diagonally, so this checks nothing was
  // painted above or left of it.
  EXPECT_EQ(img.pixelColor(4, 3), kMagenta);
  EXPECT_EQ(img.pixelColor(area.right() + 1, area.bottom() + 1), kMagenta);
}

// Besides 40 x 30, the table has areas one or two pixels thick along the direction the gradient
// runs, where the split types have almost no room for bands.
INSTANTIATE_TEST_SUITE_P(
    Table, OutlookBarGradientFill,
    ::testing::Values(GradientCase{gtl2r, {40, 30}}, GradientCase{gts2c, {40, 30}},
                      GradientCase{gtt2b, {40, 30}}, GradientCase{gttb2c, {40, 30}},
                      GradientCase{gts2c, {1, 30}}, GradientCase{gttb2c, {30, 1}},
                      GradientCase{gtl2r, {1, 1}}, GradientCase{gts2c, {2, 2}},
                      GradientCase{gtt2b, {3, 45}}));

TEST(OutlookBarGradientEnds, RunFromStartToEndInEachDirection) {
  // The expected colours are built by hand so that the vcl colours set below are checked against
  // independent values.
  const QColor start(0, 0, 0), end(255, 128, 0);
  const struct {
    TGradientType type;
    QPoint startAt, endAt;
  } cases[] = {
      // 256 pixels across: one pixel to each of the 256 bands.
      {gtl2r, {0, 10}, {255, 10}},
      {gtt2b, {10, 0}, {10, 255}},
      {gts2c, {255, 5}, {128, 5}},  // start at both sides, end in the middle
      {gttb2c, {7, 255}, {7, 128}},
  };
  for (const auto& c : cases) {
    TGradient g;
    g.SetGradientType(c.type);
    g.SetStartColor(vcl::RGBColor(0, 0, 0));
    g.SetEndColor(vcl::RGBColor(255, 128, 0));
    QImage img(256, 256, QImage::Format_RGB32);
    {
      QPainter p(&img);
      g.PaintGradient(p, img.rect());
    }
    // Every type starts at the top-left: left edge, top edge, or the outer side of the split
    // types.
    EXPECT_EQ(img.pixelColor(0, 0), start) << c.type;
    EXPECT_EQ(img.pixelColor(c.startAt), start) << c.type;
    EXPECT_EQ(img.pixelColor(c.endAt), end) << c.type;
  }
}

// A one-pixel body of a split type has no middle, so its only pixel must take the start colour.
TEST(OutlookBarGradientEnds, ABodyOnePixelAcrossTakesTheStartColour) {
  for (TGradientType type : {gts2c, gttb2c}) {
    TGradient g;
    g.SetGradientType(type);
    g.SetStartColor(vcl::RGBColor(0, 10, 20));
    g.SetEndColor(vcl::RGBColor(200, 200, 200));
    QImage img(1, 1, QImage::Format_RGB32);
    {
      QPainter p(&img);
      g.PaintGradient(p, img.rect());
    }
    EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 10, 20)) << type;
  }
}

// ---- Strips and bodies ----

// One header filling a 120 x 100 bar.
class OutlookBarPaint : public BarTest {
 protected:
  // Each fixture test gets a single header sized to fill the 120 x 100 bar. The header font keeps
  // its default colour, while the highlight font is teal, so teal caption pixels show the hot
  // look.
  void SetUp() override {
    BarTest::SetUp();
    header = MakeHeaders(1, QSize(120, 100))[0];
    header->SetCaption(QStringLiteral("HHH"));
    // Without antialiasing text pixels have exactly the colour they are drawn in.
    vcl::TFont f = vcl::PixelFont(QStringLiteral("Sans"), 12);
    f.Font.setStyleStrategy(QFont::NoAntialias);
    bar->HeaderSettings().SetHeaderFont(f);
    f.Color = vcl::clTeal;
    bar->HeaderSettings().SetHighlightFont(f);
  }
  // The caption strip is the picture's top 22 rows. The body starts at row 22.
  QImage strip() { return header->RenderPicture().copy(0, 0, 120, 22); }
  // Sends a move event and also sets the fixture's pointer position before checking that the bar
  // reports this header as hot. On failure, ASSERT only returns from this helper.
  void makeHot() {
    sendMouse(header, QEvent::MouseMove, {50, 5});
    PointAt(header, {50, 5});
    ASSERT_EQ(bar->HotHeader(), header);
  }
  TmxOutlookBarHeader* header = nullptr;
  // Inset 2 pixels from each side of the 120 x 22 strip (120 - 4 = 116, 22 - 4 = 18), so the
  // bevels stay outside it.
  const QRect captionArea{2, 2, 116, 18};
};

TEST_F(OutlookBarPaint, AStripWithoutItsImageKeepsTheCaptionWhereItWas) {
  vcl::TImageList images(QSize(32, 32));
  // A plain red 32 x 32 image with teal as its mask colour, so all 256 of its half-size pixels
  // stay red.
  images.AddMasked(solid(kRed), kTeal);
  bar->SetImages(&images);
  bar->HeaderSettings().SetAlignment(vcl::taLeftJustify);
  header->SetImageIndex(0);
  const QColor face = sys(header->HeaderSettings().HeaderColor());
  const QImage shown = strip();
  // Hiding the image as when flashing it off: the test expects no red and an unmoved caption.
  header->ImageVisible = 0;
  const QImage flashedOff = strip();
  // The image is drawn at half size: 16 x 16 pixels.
  EXPECT_EQ(countColor(shown, shown.rect(), kRed), 16 * 16);
  EXPECT_EQ(countColor(flashedOff, flashedOff.rect(), kRed), 0);
  const int x = leftmostInk(shown, captionArea, face);
  // The caption starts past the 3-pixel margin plus the 16-pixel image.
  EXPECT_GT(x, 3 + 16);
  EXPECT_EQ(leftmostInk(flashedOff, captionArea, face), x);
  header->SetImageIndex(-1);  // without an image index the caption does move
  EXPECT_NE(leftmostInk(strip(), captionArea, face), x);
}

TEST_F(OutlookBarPaint, StripStatesNormalHotAndPressed) {
  const QColor face = sys(header->HeaderSettings().HeaderColor());
  const QColor light = sys(vcl::clBtnHighlight), dark = sys(vcl::clBtnShadow);
  QImage normal = strip();
  // Normal strip: highlight on the top-left outer edge, shadow on the bottom-right (119, 21 is the
  // last strip pixel), face colour inside.
  EXPECT_EQ(normal.pixelColor(0, 0), light);  // the raised outer bevel
  EXPECT_EQ(normal.pixelColor(119, 21), dark);
  EXPECT_EQ(normal.pixelColor(1, 1), face);
  EXPECT_EQ(countColor(normal, captionArea, kTeal), 0);

  makeHot();
  QImage hot = strip();
  EXPECT_EQ(hot.pixelColor(1, 1), light);  // filled with the highlight colour
  EXPECT_GT(countColor(hot, captionArea, kTeal), 0);

  sendMouse(header, QEvent::MouseButtonPress, {50, 5});
  ASSERT_TRUE(header->Pressed());
  QImage pressed = strip();
  EXPECT_EQ(pressed.pixelColor(0, 0), light);  // raised, then lowered inside it
  EXPECT_EQ(pressed.pixelColor(1, 1), dark);
  EXPECT_EQ(pressed.pixelColor(118, 20), light);
  // With the bar's ButtonDown the pressed caption moves right by half the indent of 2.
  const int shifted = leftmostInk(pressed, captionArea, face);
  bar->SetButtonDown(false);
  EXPECT_EQ(leftmostInk(strip(), captionArea, face), shifted - 1);

  PointAt(header, {50, 40});  // the pointer left the strip: the pressed look ends
  EXPECT_EQ(strip().pixelColor(1, 1), face);
  EXPECT_FALSE(header->Pressed());
}

TEST_F(OutlookBarPaint, ADisabledBarDrawsTheCaptionEngraved) {
  // A disabled bar's caption must show both shadow and highlight pixels, the two colours of
  // engraved text.
  bar->setEnabled(false);
  const QImage img = strip();
  EXPECT_GT(countColor(img, captionArea, sys(vcl::clBtnShadow)), 0);
  EXPECT_GT(countColor(img, captionArea, sys(vcl::clBtnHighlight)), 0);
}

TEST_F(OutlookBarPaint, TheBodyTilesTheBitmapWithItsRasterOperation) {
  // The header colour is the destination for the raster operations below. It is also the plain
  // body colour once the bitmap is removed.
  header->HeaderSettings().SetHeaderColor(vcl::RGBColor(0x0F, 0xF0, 0x33));
  QImage tile(3, 2, QImage::Format_RGB32);
  tile.fill(QColor(0x55, 0xAA, 0x0F));
  header->SetBitmap(tile);
  const struct {
    TBitmapCopy mode;
    QColor expected;
  } cases[] = {
      {bcSrcCopy, QColor(0x55, 0xAA, 0x0F)},   {bcSrcPaint, QColor(0x5F, 0xFA, 0x3F)},
      {bcSrcErase, QColor(0x50, 0x0A, 0x0C)},  {bcMergePaint, QColor(0xAF, 0xF5, 0xF3)},
      {bcMergeCopy, QColor(0x05, 0xA0, 0x03)},
  };
  for (const auto& c : cases) {
    header->SetBitmapCopy(c.mode);
    const QImage img = header->RenderPicture();
    // (0, 22) and (119, 99) are the first and last body pixels, so the 3 x 2 tile must be repeated
    // over the whole body.
    EXPECT_EQ(img.pixelColor(0, 22), c.expected) << c.mode;
    EXPECT_EQ(img.pixelColor(119, 99), c.expected) << c.mode;
  }
  header->SetBitmap(QImage());
  EXPECT_EQ(header->RenderPicture().pixelColor(60, 60), QColor(0x0F, 0xF0, 0x33));
  // The body rows 22 to 99 become a gradient whose red stays 0 while blue rises from near 0 at the
  // top to near 255 at the bottom.
  header->Gradient().SetBackStyle(bsGradient);
  const QImage g = header->RenderPicture();
  // 78 rows for 256 bands: the first row shows band 1, the last band 254.
  EXPECT_EQ(g.pixelColor(60, 22).red(), 0);
  EXPECT_LE(g.pixelColor(60, 22).blue(), 5);
  EXPECT_EQ(g.pixelColor(60, 99).red(), 0);
  EXPECT_GE(g.pixelColor(60, 99).blue(), 250);  // the last band of 78 rows is nearly blue
}

TEST_F(BarTest, TheBarDrawsItsBevelAndFillsOnlyWithoutHeaders) {
  // With a lowered bevel the shadow is on the top-left and the highlight on the bottom-right. The
  // middle shows the bar's own colour while it has no header.
  bar->SetBevelOuter(vcl::bvLowered);
  bar->SetColor(vcl::RGBColor(132, 130, 198));
  bar->resize(80, 60);
  bar->show();
  QImage empty = bar->grab().toImage();
  EXPECT_EQ(empty.pixelColor(0, 0), sys(vcl::clBtnShadow));
  EXPECT_EQ(empty.pixelColor(79, 59), sys(vcl::clBtnHighlight));
  EXPECT_EQ(empty.pixelColor(40, 30), QColor(132, 130, 198));
  // The header gets the bar as its constructor argument and is not kept. Once it is there, the
  // bevel is still drawn but the header's body covers the centre.
  new TmxOutlookBarHeader(bar.get());
  QImage covered = bar->grab().toImage();
  EXPECT_EQ(covered.pixelColor(0, 0), sys(vcl::clBtnShadow));
  EXPECT_NE(covered.pixelColor(40, 40), QColor(132, 130, 198));  // the header's body
}

// ---- Buttons ----

class OutlookBarButtonPaint : public BarTest {
 protected:
  // A 60 x 48 button shows the cornered picture from one list as both its large and its small
  // image. th, the font's line height, locates the caption rows.
  void SetUp() override {
    BarTest::SetUp();
    images.AddMasked(cornered(), kTeal);
    button.resize(60, 48);
    QFont f = button.font();
    f.setStyleStrategy(QFont::NoAntialias);
    button.setFont(f);
    button.SetCaption(QStringLiteral("Bob"));
    button.SetLargeImages(&images);
    button.SetSmallImages(&images);
    button.SetImageIndex(0);
    th = QFontMetrics(button.font()).height();
  }
  // The caption takes th rows ending 2 pixels above the bottom edge: y = 48 - th - 2.
  QRect captionRows() const { return QRect(0, 48 - th - 2, 60, th); }
  vcl::TImageList images{QSize(32, 32)};
  TOutlookButton button;
  int th = 0;
};

TEST_F(OutlookBarButtonPaint, ALargeButtonCentresItsPictureAndShiftsItWhileDown) {
  // The picture is centred in the height left above the caption, e.g. th = 14 gives (48 - 32 - 14
  // - 2) / 2 = 0, and across the width at (60 - 32) / 2 = 14.
  const int y = (48 - 32 - th - 2) / 2;
  EXPECT_EQ(firstRed(button.RenderPicture()), QPoint(14, y));
  sendMouse(&button, QEvent::MouseButtonPress, {20, 20});
  ASSERT_TRUE(button.GetButtonDown());
  const QImage down = button.RenderPicture();
  // While held down the picture moves 1 pixel right and 1 down.
  EXPECT_EQ(firstRed(down), QPoint(15, y + 1));
  // Held down: a sunken edge around the 34-pixel frame area, and a teal caption.
  EXPECT_EQ(down.pixelColor(13, 30), sys(vcl::cl3DDkShadow));
  EXPECT_EQ(down.pixelColor(46, 0), sys(vcl::cl3DLight));
  EXPECT_GT(countColor(down, captionRows(), kTeal), 0);
  sendMouse(&button, QEvent::MouseButtonRelease, {20, 20});
  EXPECT_EQ(firstRed(button.RenderPicture()), QPoint(14, y));
  button.SetOffsetPoint(QPoint(2, 2));  // the flashing moves the picture
  // An offset of (2, 2) adds to the resting position: x 14 becomes 16.
  EXPECT_EQ(firstRed(button.RenderPicture()), QPoint(16, y + 2));
}

TEST_F(OutlookBarButtonPaint, TheCaptionIsTealOnlyWhileTheButtonIsHot) {
  EXPECT_EQ(countColor(button.RenderPicture(), captionRows(), kTeal), 0);
  enter(&button);
  PointAt(&button, {5, 5});
  const QImage hot = button.RenderPicture();
  EXPECT_TRUE(button.Hot());
  EXPECT_GT(countColor(hot, captionRows(), kTeal), 0);
  // A hot button draws a raised edge: highlight at the frame's top (column 13), shadow at its
  // right and bottom (46, 31).
  EXPECT_EQ(hot.pixelColor(13, 0), sys(vcl::clBtnHighlight));  // a raised edge
  EXPECT_EQ(hot.pixelColor(46, 31), sys(vcl::clBtnShadow));
  // Only the fixture's pointer position changes here, with no leave event, yet the next render
  // must show the normal look and Hot() must be false.
  cursor = outlookbarfixture::kFarAway;  // gone without a leave event
  EXPECT_EQ(countColor(button.RenderPicture(), captionRows(), kTeal), 0);
  EXPECT_FALSE(button.Hot());
}

TEST_F(OutlookBarButtonPaint, ASmallButtonShowsAHalfSizePictureLeftOfItsCaption) {
  // A small 100 x 20 button puts the half-size 16 x 16 picture at (2, 2). The 2 x 2 red corner
  // shrinks to the single pixel (2, 2), and (17, 17) is the last picture pixel.
  button.SetButtonStyle(bsSmall);
  button.resize(100, 20);
  const QImage img = button.RenderPicture();
  EXPECT_EQ(img.pixelColor(2, 2), kRed);  // (2, (20 - 32 / 2) / 2)
  EXPECT_EQ(img.pixelColor(3, 3), kBlue);
  EXPECT_EQ(img.pixelColor(17, 17), kBlue);
  EXPECT_NE(img.pixelColor(18, 18), kBlue);
  const QColor face = sys(vcl::clBtnFace);
  // The caption's ink starts at column 20 or later, past 16 picture pixels and their margin.
  EXPECT_GE(leftmostInk(img, QRect(18, 0, 82, 20), face), 32 / 2 + 4);
}

TEST_F(OutlookBarButtonPaint, OnPaintDrawsOverTheFinishedButton) {
  int paints = 0;
  // The handler runs once per paint and after the button's own drawing, so its green square stays
  // at (1, 1).
  button.OnPaint = [&](TOutlookButton* sender, QPainter& canvas) {
    EXPECT_EQ(sender, &button);
    ++paints;
    canvas.fillRect(0, 0, 3, 3, Qt::green);
  };
  const QImage img = button.grab().toImage();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::green));
}

TEST_F(OutlookBarPaint, ATransparentButtonShowsTheHeaderBelowIt) {
  header->HeaderSettings().SetHeaderColor(vcl::RGBColor(0x20, 0x40, 0x60));
  TOutlookButton* b = header->CreateButton(QString());
  b->SetColor(vcl::RGBColor(255, 0, 0));
  EXPECT_EQ(b->RenderPicture().pixelColor(1, 40), kRed);
  b->SetTransparent(true);
  // With transparency on, pixel (1, 40) shows the header colour below instead of the button's red.
  EXPECT_EQ(b->RenderPicture().pixelColor(1, 40), QColor(0x20, 0x40, 0x60));
}

// ---- Themed drawing ----

class RecordingTheme : public ButtonTheme {
 public:
  // Returns a non-zero handle, as a handle of 0 goes with a control that has no theme. Every push
  // button drawn is recorded with its control and state and filled with (1, 2, 3), so themed
  // drawing shows in the pixels.
  ThemeHandle Open(QWidget*) override { return 1; }
  void DrawPushButton(ThemeHandle, QPainter& p, const QRect& r, int state,
                      const QWidget* control) override {
    drawn.emplace_back(control, state);
    p.fillRect(r, QColor(1, 2, 3));
  }
  std::vector<std::pair<const QWidget*, int>> drawn;
};

// Installs the theme for one scope and resets it to nullptr in the destructor, even when an ASSERT
// ends the test early.
struct ThemeInUse {
  explicit ThemeInUse(ButtonTheme* t) { SetButtonTheme(t); }
  ~ThemeInUse() { SetButtonTheme(nullptr); }
};

TEST_F(OutlookBarPaint, WithAThemeStripAndButtonDrawThePushButtonStates) {
  RecordingTheme theme;
  ThemeInUse inUse(&theme);
  // Yields 0 when nothing was drawn, so an expectation of 1, 2 or 3 can only pass after a themed
  // push button was drawn.
  auto lastState = [&] { return theme.drawn.empty() ? 0 : theme.drawn.back().second; };
  EXPECT_EQ(strip().pixelColor(0, 0), QColor(1, 2, 3));  // no bevels of its own
  // The strip is drawn as a push button in state 1 when normal, 2 when hot and 3 when pressed.
  EXPECT_EQ(lastState(), 1);
  makeHot();
  strip();
  EXPECT_EQ(lastState(), 2);
  sendMouse(header, QEvent::MouseButtonPress, {50, 5});
  strip();
  EXPECT_EQ(lastState(), 3);

  TOutlookButton* b = header->CreateButton(QStringLiteral("x"));
  theme.drawn.clear();
  b->RenderPicture();
  EXPECT_TRUE(theme.drawn.empty());  // neither hot nor down: no frame
  sendMouse(b, QEvent::MouseButtonPress, {5, 5});
  b->RenderPicture();
  EXPECT_EQ(lastState(), 3);
  sendMouse(b, QEvent::MouseButtonRelease, {5, 5});
  enter(b);
  PointAt(b, {5, 5});
  b->RenderPicture();
  // A button draws no themed frame at rest, state 3 while down, and state 1, not 2, while hot.
  EXPECT_EQ(lastState(), 1);  // hot buttons show the normal state
}

TEST(OutlookBarStyleTheme, DrawsThePushButtonOfTheApplicationStyleInEachState) {
  StyleButtonTheme theme;
  QWidget control;
  const ThemeHandle h = theme.Open(&control);
  ASSERT_NE(h, 0u);
  std::vector<QImage> drawn;
  for (int state : {1, 2, 3}) {
    QImage img(40, 24, QImage::Format_RGB32);
    img.fill(kMagenta);
    {
      QPainter p(&img);
      theme.DrawPushButton(h, p, QRect(2, 2, 36, 20), state, &control);
    }
    // Fewer than 36 * 20 = 720 magenta pixels inside means something was drawn in the rectangle in
    // each state.
    EXPECT_LT(countColor(img, QRect(2, 2, 36, 20), kMagenta), 36 * 20) << state;
    EXPECT_EQ(img.pixelColor(0, 0), kMagenta) << state;  // nothing outside the rectangle
    drawn.push_back(img);
  }
  EXPECT_NE(drawn[0], drawn[2]);  // pressed looks different from normal
}

}  // namespace outlookbar_paint_test
