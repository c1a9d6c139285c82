#pragma once
// Where the tests' pictures for a visual check go: TOLBRIN_SCREENSHOT_DIR when it names a
// folder, else the build's screenshots folder; and a rough check that a picture is not blank.
#include <QDir>
#include <QImage>
#include <QSet>
#include <QString>

inline QString ScreenshotFolder() {
  QString out = qEnvironmentVariable("TOLBRIN_SCREENSHOT_DIR");
  if (out.isEmpty()) out = QStringLiteral(TOLBRIN_TEST_BIN_DIR "/../screenshots");
  QDir().mkpath(out);
  return out;
}

// The distinct colours of every other pixel of every other line: a picture that shows
// something has a good number of them.
inline int DistinctColours(const QImage& image) {
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
  return seen.size();
}
