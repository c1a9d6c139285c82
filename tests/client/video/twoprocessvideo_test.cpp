// Two client processes in a video call over loopback: one sends its synthetic camera, the
// other shows the partner's video on the X display. What the screen shows of the video window
// must be the camera's test pattern: its frame number in clean dark and bright blocks, its
// diagonal brightness ramp, and its colour running across and down the picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <cmath>
#include <memory>

#include "support/pipedchild.h"

namespace twoprocessvideo_test {

// How long a child may take to say its next line.
constexpr int kWaitMs = 20000;

// The camera's picture is 320 x 240; the number sits in sixteen 8 x 8 blocks along the top.
constexpr int kWidth = 320, kHeight = 240, kBits = 16, kBlock = 8;

double Luma(QRgb c) {
  return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
}

// The pixel of the shown picture where the camera's pixel (col, row) landed.
QRgb At(const QImage& shot, int col, int row) {
  return shot.pixel(col * shot.width() / kWidth, row * shot.height() / kHeight);
}

// Why `shot` is not the test pattern, or empty when it is.
QString PatternFault(const QImage& shot) {
  if (shot.width() < kWidth / 2 || shot.height() < kHeight / 2)
    return QStringLiteral("picture too small: %1 x %2").arg(shot.width()).arg(shot.height());
  // The number: every block clearly dark or clearly bright (read at its middle).
  int number = 0;
  for (int bit = 0; bit < kBits; ++bit) {
    double sum = 0;
    for (int r = 2; r < 6; ++r)
      for (int c = 2; c < 6; ++c) sum += Luma(At(shot, bit * kBlock + c, r));
    const double mean = sum / 16;
    if (mean > 60 && mean < 190) return QStringLiteral("block %1 is grey (%2)").arg(bit).arg(mean);
    number = (number << 1) | (mean >= 190 ? 1 : 0);
  }
  // The ramp 48 + (col + row + 3 * number) % 160 follows the brightness closely, away from
  // where it wraps round.
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (int row = kBlock * 2; row < kHeight - 2; row += 3)
    for (int col = 2; col < kWidth - 2; col += 3) {
      const int phase = (col + row + 3 * number) % 160;
      if (phase < 8 || phase > 152) continue;
      const double x = 48 + phase, y = Luma(At(shot, col, row));
      n += 1;
      sx += x;
      sy += y;
      sxx += x * x;
      syy += y * y;
      sxy += x * y;
    }
  const double cov = sxy - sx * sy / n, vx = sxx - sx * sx / n, vy = syy - sy * sy / n;
  const double correlation = vy > 0 ? cov / std::sqrt(vx * vy) : 0;
  if (correlation < 0.9) return QStringLiteral("no brightness ramp (%1)").arg(correlation);
  // The blue difference grows to the right, the red difference downwards.
  const auto mean = [&](int c0, int c1, int r0, int r1, auto&& f) {
    double s = 0;
    int k = 0;
    for (int r = r0; r < r1; r += 2)
      for (int c = c0; c < c1; c += 2, ++k) s += f(At(shot, c, r));
    return s / k;
  };
  const auto blue = [](QRgb c) { return qBlue(c) - Luma(c); };
  const auto red = [](QRgb c) { return qRed(c) - Luma(c); };
  const double blueLeft = mean(0, 40, 20, 220, blue), blueRight = mean(280, 320, 20, 220, blue);
  const double redTop = mean(20, 300, 16, 56, red), redBottom = mean(20, 300, 200, 240, red);
  if (blueRight - blueLeft < 20)
    return QStringLiteral("blue does not grow rightwards (%1 to %2)").arg(blueLeft).arg(blueRight);
  if (redBottom - redTop < 20)
    return QStringLiteral("red does not grow downwards (%1 to %2)").arg(redTop).arg(redBottom);
  return {};
}

QString ScreenshotFolder() {
  QString out = qEnvironmentVariable("TOLBRIN_SCREENSHOT_DIR");
  if (out.isEmpty()) out = QStringLiteral(TOLBRIN_TEST_BIN_DIR "/../screenshots");
  QDir().mkpath(out);
  return out;
}

// The X keyboard library copies atom names with strndup out of reply buffers that hold no
// terminating NUL; AddressSanitizer's strict string checks read on to find one and report an
// overflow in that library. The processes that open the display run without those checks.
void WithoutStrictStringChecks() {
  QByteArray options = qgetenv("ASAN_OPTIONS");
  if (options.isEmpty()) return;
  options.replace("strict_string_checks=1", "strict_string_checks=0");
  qputenv("ASAN_OPTIONS", options);
}

TEST(TwoProcessVideo, TheSentCameraPictureShowsInTheOtherProcesssVideoWindow) {
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
    GTEST_SKIP() << "no X server (DISPLAY is not set): run under xvfb-run";
  WithoutStrictStringChecks();
  const QString picture =
      QDir(ScreenshotFolder()).filePath(QStringLiteral("video-two-process.png"));
  QFile::remove(picture);
  auto shows = std::make_unique<PipedChild>(
      TOLBRIN_VIDEO_PEER, std::vector<std::string>{"show", picture.toStdString()});
  const std::string portLine = shows->ReadLine(kWaitMs);
  ASSERT_EQ(portLine.rfind("port ", 0), 0u) << "the showing process did not host: " << portLine;
  auto sends = std::make_unique<PipedChild>(
      TOLBRIN_VIDEO_PEER, std::vector<std::string>{"send", portLine.substr(5)});

  // Frames arrive and pictures are taken; the first ones may still be black or half decoded.
  QString fault = QStringLiteral("no picture was taken");
  QElapsedTimer t;
  t.start();
  int shots = 0;
  while (t.elapsed() < 3 * kWaitMs) {
    const std::string line = shows->ReadLine(kWaitMs);
    if (line.rfind("shot ", 0) != 0) break;
    ++shots;
    const QImage shot(picture);
    if (shot.isNull()) continue;
    fault = PatternFault(shot.convertToFormat(QImage::Format_RGB32));
    if (fault.isEmpty()) break;
  }
  EXPECT_TRUE(fault.isEmpty()) << fault.toStdString() << " after " << shots << " pictures; see "
                               << picture.toStdString();
  sends.reset();
  shows.reset();
}

}  // namespace twoprocessvideo_test
