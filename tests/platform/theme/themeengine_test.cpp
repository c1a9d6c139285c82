/*
 * Tests SkinEngine, which loads skin files into handles, with 0 meaning the load failed. It puts
 * one scheme at a time on the application palette and style sheet. A scheme from another skin
 * replaces the current one whole, while an unknown scheme or handle returns false and changes
 * nothing. Unloading the active skin deactivates it, bringing back the earlier palette and an
 * empty style sheet.
 */
#include "platform/theme/themeengine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

QString SourceFile(const char* rel) {
  return QStringLiteral(TOLBRIN_SOURCE_DIR) + rel;
}

TEST(SkinEngine, PutsASchemeOnTheProgramAndTakesItOff) {
  theme::SkinEngine engine;
  // This Button colour is taken before any skin loads, so it can be compared after the unload.
  const QColor plain = QApplication::palette().color(QPalette::Button);
  const theme::SkinHandle blue = engine.LoadSkin(SourceFile("/data/BlueChrome.msstyles"));
  const theme::SkinHandle graphite = engine.LoadSkin(SourceFile("/data/skins/Graphite.msstyles"));
  ASSERT_NE(blue, 0u);
  ASSERT_NE(graphite, 0u);
  EXPECT_EQ(engine.ColorSchemes(graphite), (QStringList{"Graphite", "Steel Blue"}));

  ASSERT_TRUE(engine.ActivateScheme(blue, "Silver"));
  EXPECT_EQ(QApplication::palette().color(QPalette::Button), QColor("#d3d4db"));
  EXPECT_TRUE(qApp->styleSheet().contains("#d3d4db"));
  // Another skin's scheme replaces it whole; unknown names change nothing.
  ASSERT_TRUE(engine.ActivateScheme(graphite, "Steel Blue"));
  EXPECT_EQ(QApplication::palette().color(QPalette::Button), QColor("#a9b7cf"));
  EXPECT_FALSE(engine.ActivateScheme(graphite, "Silver"));
  // 999 is a handle that no LoadSkin call returned.
  EXPECT_FALSE(engine.ActivateScheme(999, "Steel Blue"));
  EXPECT_EQ(QApplication::palette().color(QPalette::Button), QColor("#a9b7cf"));

  // Unloading the active skin gives the program its own look back.
  engine.UnloadSkin(graphite);
  EXPECT_FALSE(engine.Active());
  EXPECT_EQ(QApplication::palette().color(QPalette::Button), plain);
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  // An unloaded handle reports no schemes.
  EXPECT_TRUE(engine.ColorSchemes(graphite).isEmpty());
  engine.UnloadSkin(blue);
}

TEST(SkinEngine, FilesThatAreNoSkinDoNotLoad) {
  QTemporaryDir dir;
  const QString bad = dir.filePath("bad.msstyles");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file holds bytes that are not skin text. A path with no file behind it also loads as 0.
  f.write("MZ\x90\0 a binary visual style");
  f.close();
  theme::SkinEngine engine;
  EXPECT_EQ(engine.LoadSkin(bad), 0u);
  EXPECT_EQ(engine.LoadSkin(dir.filePath("missing.msstyles")), 0u);
}

}  // namespace
