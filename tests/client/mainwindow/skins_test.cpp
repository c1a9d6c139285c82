// Skins and colour schemes from the main menu: the scheme menu, the skin choice and its
// removal, with private.ini [theme] following every step.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>

#include "client/mainwindow/mainwindow.h"
#include "client/store/programfolder.h"
#include "client/store/settings.h"
#include "platform/theme/fakethemeengine.h"
#include "platform/win/syscolor.h"
#include "support/tempdir.h"

namespace skins_test {

// Each test gets a program folder in a temporary directory and a fake theme engine with two skins,
// one.msstyles with the single scheme "Only" and three.msstyles with "Blue", "Silver" and "Olive"
// (indices 0 to 2). It also gets a fresh main window.
class SkinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(dir.path());
    theme::SetThemeEngine(&engine);
    engine.AddSkin(dir.file("one.msstyles"), {"Only"});
    engine.AddSkin(dir.file("three.msstyles"), {"Blue", "Silver", "Olive"});
    w = new TTntForm1;
    w->LMDTimerPool1->setMyEnabled(false);
  }
  // The global hooks set in SetUp or by ChooseSkin are cleared here so that no skin, engine or
  // dialog answer carries over into the next test.
  void TearDown() override {
    delete w;
    theme::SetThemeEngine(nullptr);
    SetSkinFileQuestion(nullptr);
    win::SetSkinLoaded(false);
  }
  ThemeSettings Ini() { return ReadThemeSettings(true, false); }
  // One entry per scheme action of the Color1 menu, in menu order; with Silver chosen from three
  // schemes this gives {false, true, false}.
  QList<bool> Checks() {
    QList<bool> c;
    for (QAction* a : w->Color1->actions()) c.append(a->isChecked());
    return c;
  }
  // The skin command with `answer` as the user's choice.
  void ChooseSkin(const std::optional<QString>& answer) {
    // The hook stands in for the file dialog; std::nullopt is a cancelled dialog.
    SetSkinFileQuestion([answer](QWidget*, const QString&, const QString&) { return answer; });
    w->N13Click();
  }

  TestDir dir;
  theme::FakeThemeEngine engine;
  // QPointer becomes null if the window is destroyed, so TearDown's delete is harmless then.
  QPointer<TTntForm1> w;
};

TEST_F(SkinsTest, TheSchemeMenuShowsOnlyForTwoOrMoreSchemes) {
  ChooseSkin(dir.file("one.msstyles"));
  EXPECT_NE(w->Skins.Handle(), 0u);
  EXPECT_TRUE(win::SkinLoaded());
  EXPECT_EQ(w->Color1->actions().size(), 1);
  EXPECT_FALSE(w->Color1->menuAction()->isVisible());
  EXPECT_EQ(engine.active, "Only");

  ChooseSkin(dir.file("three.msstyles"));
  // Loaded() counts skins held at once, so 1 after a second choice shows the first was unloaded.
  EXPECT_EQ(engine.Loaded(), 1);  // the first skin went
  EXPECT_TRUE(w->Color1->menuAction()->isVisible());
  EXPECT_EQ(Checks(), (QList<bool>{true, false, false}));
  EXPECT_EQ(w->Skins.StringPool(), (QStringList{"Blue", "Silver", "Olive"}));
  EXPECT_EQ(engine.active, "Blue");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w->Color1->actions()[i]->property("Tag").toInt(), i);
    EXPECT_EQ(w->Color1->actions()[i]->parent(), w.data());
  }
  const ThemeSettings t = Ini();
  EXPECT_EQ(t.theme, "1");
  EXPECT_EQ(t.file, dir.file("three.msstyles"));
  EXPECT_EQ(t.ColorScheme, "0");
}

TEST_F(SkinsTest, ClickingASchemeActivatesItAndStoresItsIndex) {
  ChooseSkin(dir.file("three.msstyles"));
  w->Color1->actions()[2]->trigger();
  EXPECT_EQ(Checks(), (QList<bool>{false, false, true}));
  EXPECT_EQ(engine.active, "Olive");
  EXPECT_EQ(Ini().ColorScheme, "2");
  // An index beyond the names is the first scheme, and that is what is stored.
  QAction stray;
  stray.setProperty("Tag", 7);
  // Color1Click reads only the sender's Tag property, so a free-standing action with Tag 7 reaches
  // the out-of-range case against three schemes.
  w->Color1Click(&stray);
  EXPECT_EQ(Checks(), (QList<bool>{true, false, false}));
  EXPECT_EQ(engine.active, "Blue");
  EXPECT_EQ(Ini().ColorScheme, "0");
}

TEST_F(SkinsTest, AStoredSchemeBeyondTheSkinsSchemesActivatesTheFirstAndStoresZero) {
  WriteTheme("1");
  WriteThemeFile(dir.file("three.msstyles"));
  WriteColorScheme("9");
  // The stored scheme "9" is past the last index 2, so Blue goes on and "0" is written back.
  w->Skins.LoadAtStart(true, false);
  EXPECT_EQ(engine.active, "Blue");
  EXPECT_EQ(Checks(), (QList<bool>{false, false, false}));
  EXPECT_EQ(Ini().ColorScheme, "0");
  // A stored scheme in range is the one that goes on at start.
  w->Skins.Unload();
  WriteColorScheme("1");
  w->Skins.LoadAtStart(true, false);
  EXPECT_EQ(engine.active, "Silver");
  EXPECT_EQ(Checks(), (QList<bool>{false, true, false}));
}

TEST_F(SkinsTest, TheLoadedFileAgainDoesNothingUntilTheSkinWasRemoved) {
  ChooseSkin(dir.file("three.msstyles"));
  w->Color1->actions()[1]->trigger();
  // engine.loads counts every load in the test; an unchanged count means choosing the loaded file
  // again skipped the load and kept scheme 1.
  const int loads = engine.loads;
  ChooseSkin(dir.file("three.msstyles"));
  EXPECT_EQ(engine.loads, loads);
  EXPECT_EQ(Ini().ColorScheme, "1");
  EXPECT_EQ(engine.active, "Silver");

  // N52Click removes the skin: handle 0, scheme actions and names emptied, menu hidden and theme
  // "0" stored.
  w->N52Click();
  EXPECT_EQ(w->Skins.Handle(), 0u);
  EXPECT_FALSE(win::SkinLoaded());
  EXPECT_TRUE(w->Color1->actions().isEmpty());
  EXPECT_FALSE(w->Color1->menuAction()->isVisible());
  EXPECT_TRUE(w->Skins.StringPool().isEmpty());
  EXPECT_TRUE(engine.active.isEmpty());
  EXPECT_EQ(Ini().theme, "0");

  ChooseSkin(dir.file("three.msstyles"));
  // After removal the same file loads again and starts at the first scheme.
  EXPECT_EQ(engine.loads, loads + 1);
  EXPECT_EQ(engine.active, "Blue");
}

TEST_F(SkinsTest, AFileThatDoesNotLoadLeavesNoSkinButIsNamedForTheNextStart) {
  ChooseSkin(dir.file("three.msstyles"));
  // broken.msstyles was never added to the engine, so it does not load; the earlier skin is still
  // gone, yet the ini names the broken file.
  ChooseSkin(dir.file("broken.msstyles"));
  EXPECT_EQ(w->Skins.Handle(), 0u);
  EXPECT_EQ(engine.Loaded(), 0);
  EXPECT_FALSE(w->Color1->menuAction()->isVisible());
  const ThemeSettings t = Ini();
  EXPECT_EQ(t.theme, "1");
  EXPECT_EQ(t.file, dir.file("broken.msstyles"));
  // A cancelled dialog changes nothing.
  ChooseSkin(std::nullopt);
  EXPECT_EQ(Ini().file, dir.file("broken.msstyles"));
  // One load in all, from the first choice: neither the failing file nor the cancel added one.
  EXPECT_EQ(engine.loads, 1);
}

}  // namespace skins_test

namespace skins_test {

// The program's own engine with the shipped skins: the main window takes the colours of the
// scheme chosen at run time.
class RealSkinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(dir.path());
    // The shipped skins are copied into the program folder, keeping their relative paths, one
    // under skins/; a missing source file stops the test in SetUp.
    for (const char* rel : {"BlueChrome.msstyles", "skins/Graphite.msstyles"}) {
      QFile f(QStringLiteral(TOLBRIN_SOURCE_DIR "/data/") + rel);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      dir.write(rel, f.readAll());
    }
    w = new TTntForm1;
    w->LMDTimerPool1->setMyEnabled(false);
    w->show();
  }
  void TearDown() override {
    // Any skin a test left loaded is removed before the window goes.
    w->N52Click();
    delete w;
    SetSkinFileQuestion(nullptr);
  }
  // How many pixels of the main window have the colour.
  int Pixels(QColor colour) {
    // RGB32 makes every pixel opaque, so the == comparison matches exact colours only, with no
    // tolerance.
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == colour;
    return n;
  }
  void Choose(const QString& rel) {
    const QString path = dir.file(rel);
    SetSkinFileQuestion([path](QWidget*, const QString&, const QString&) { return path; });
    w->N13Click();
  }
  TestDir dir;
  QPointer<TTntForm1> w;
};

TEST_F(RealSkinsTest, SkinAndSchemeChangeTheMainWindowsColoursAndAreStored) {
  // By the test's flow, blue and silver are BlueChrome's schemes 0 and 1, graphite and steel those
  // of Graphite; more than 100 matching pixels counts as the colour shown.
  const QColor blue("#c9daf3"), silver("#d3d4db"), graphite("#b0b5bc"), steel("#a9b7cf");
  EXPECT_EQ(Pixels(blue), 0);
  Choose("BlueChrome.msstyles");
  EXPECT_GT(Pixels(blue), 100);
  EXPECT_EQ(w->Color1->actions().size(), 3);
  w->Color1->actions()[1]->trigger();
  EXPECT_EQ(Pixels(blue), 0);
  EXPECT_GT(Pixels(silver), 100);
  EXPECT_EQ(ReadThemeSettings(true, false).ColorScheme, "1");

  Choose("skins/Graphite.msstyles");
  EXPECT_GT(Pixels(graphite), 100);
  w->Color1->actions()[1]->trigger();
  EXPECT_GT(Pixels(steel), 100);
  // The raw ini bytes are checked so the stored keys are seen as written.
  const QByteArray ini = dir.read("private.ini");
  EXPECT_TRUE(ini.contains("theme=1"));
  EXPECT_TRUE(ini.contains("Graphite.msstyles"));
  EXPECT_TRUE(ini.contains("ColorScheme=1"));

  w->N52Click();
  EXPECT_EQ(Pixels(steel), 0);
  EXPECT_TRUE(dir.read("private.ini").contains("theme=0"));
}

}  // namespace skins_test
