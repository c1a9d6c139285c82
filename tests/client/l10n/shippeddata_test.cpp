// The language files that ship with the program: every text the windows ask for exists in
// each of the three languages, and the files read as the loader expects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QSet>
#include <QToolButton>

#include "client/l10n/languagefile.h"
#include "client/mainwindow/mainwindow.h"
#include "client/session/session.h"
#include "client/callwindow/callwindow.h"
#include "client/callwindow/fullscreenwindow.h"
#include "client/search/searchwindow.h"
#include "client/session/loginwindow.h"
#include "client/ui/debuglogwindow.h"
#include "client/l10n/translateform.h"
#include "languagefixture.h"

namespace {

// The base names of the shipped files; every test here runs over all three.
const char* const kLanguages[] = {"Chinese", "ChineseT", "English"};
// listSizes[i] in EveryMessageLineAndListIsFilled pairs with index i here, so the order is what
// lines the lists of the languages up.
const char* const kLists[] = {".occ", ".gen", ".sx", ".bld", ".hor", ".mt"};

// Reads the source tree's copies, not the fixture's temporary folder: "English" with ".ini" gives
// <source>/data/language/English.ini.
QString shipped(const QString& language, const QString& ext) {
  return QStringLiteral(TOLBRIN_SOURCE_DIR "/data/language/") + language + ext;
}

QMap<QString, QString> shippedTable(const char* language) {
  // An unreadable file gives an empty table, so it fails the key checks instead of being
  // dereferenced.
  auto lines = language::ReadLines(shipped(language, ".ini"), 1252);
  return lines ? language::ParseIni(*lines) : QMap<QString, QString>();
}

// The windows that exist from start-up, as the program creates them.
class StartupWindows : public LanguageFixture {
 protected:
  // The base fixture points the program folder at its temporary folder; it is pointed back at the
  // shipped data so language loads read the real files. The timer pool is turned off so no timer
  // of the main window fires during a test.
  void SetUp() override {
    LanguageFixture::SetUp();
    SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
    main = new TTntForm1;
    main->LMDTimerPool1->setMyEnabled(false);
    TntForm3 = new TTntForm3;
    TntForm11 = new TTntForm11;
    TntForm23 = new TTntForm23;
    TntForm25 = new TTntForm25;
  }
  // Deletes in the reverse order of creation, before the base fixture restores the program folder;
  // a window already destroyed reads as null through its QPointer, and deleting null does nothing.
  void TearDown() override {
    delete TntForm25.data();
    delete TntForm23.data();
    delete TntForm11.data();
    delete TntForm3.data();
    delete main.data();
    LanguageFixture::TearDown();
  }
  QList<vcl::TTntForm*> windows() const {
    return {main.data(), TntForm3.data(), TntForm11.data(), TntForm23.data(), TntForm25.data()};
  }
  QPointer<TTntForm1> main;
};

}  // namespace

// Each of the eight files of a language must begin with the bytes FF FE, and every .ini table must
// hold more than 100 keys, all languages the same key set.
TEST(ShippedLanguages, FilesAreUtf16WithMarkAndAgreeOnKeys) {
  QSet<QString> firstKeys;
  for (const char* language : kLanguages) {
    for (const char* ext : {".ini", ".txt", ".occ", ".gen", ".sx", ".bld", ".hor", ".mt"}) {
      QFile f(shipped(language, ext));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << language << ext;
      EXPECT_EQ(f.read(2), QByteArray("\xFF\xFE", 2)) << language << ext;
    }
    const auto keys = shippedTable(language).keys();
    const QSet<QString> set(keys.begin(), keys.end());
    EXPECT_GT(set.size(), 100) << language;
    // The first language read sets the key set that the later ones must equal.
    if (firstKeys.isEmpty())
      firstKeys = set;
    else
      EXPECT_EQ(set, firstKeys) << language;
  }
}

TEST(ShippedLanguages, EveryMessageLineAndListIsFilled) {
  QList<int> listSizes;
  for (const char* language : kLanguages) {
    auto lines = language::ReadLines(shipped(language, ".txt"), 1252);
    ASSERT_TRUE(lines) << language;
    ASSERT_EQ(lines->size(), 102) << language;
    for (int i = 0; i < 102; ++i) EXPECT_FALSE(lines->at(i).trimmed().isEmpty()) << language << i;
    for (int i = 0; i < 6; ++i) {
      auto list = language::ReadLines(shipped(language, kLists[i]), 1252);
      ASSERT_TRUE(list) << language << kLists[i];
      EXPECT_FALSE(list->isEmpty());
      // Entries are stored by position: the lists of all languages line up.
      if (listSizes.size() < 6)
        listSizes.append(list->size());
      else
        EXPECT_EQ(list->size(), listSizes[i]) << language << kLists[i];
    }
    // The .gen list was asserted readable in the loop above, so the result is dereferenced
    // directly; it must hold exactly two lines.
    EXPECT_EQ(language::ReadLines(shipped(language, ".gen"), 1252)->size(), 2);
  }
}

// Collects the keys the start-up windows would look up: "<design>.Caption" for every window but
// the main one, and "<design>.<object name>" for each component of a caption-translated class
// whose caption is longer than one character. Each shipped table must then contain all of them.
TEST_F(StartupWindows, EveryKeyTheWindowsAskForExistsInEachLanguage) {
  QStringList asked;
  for (vcl::TTntForm* w : windows()) {
    if (w != main.data()) asked.append(w->designName() + ".Caption");
    for (QObject* c : w->components()) {
      const QString cls = vcl::vclClassOf(c);
      // One-character texts are glyph stand-ins on picture buttons, not words.
      if (TranslatesCaption(cls) && ComponentCaption(c).size() > 1)
        asked.append(w->designName() + '.' + c->objectName());
    }
  }
  ASSERT_FALSE(asked.isEmpty());
  for (const char* language : kLanguages) {
    const auto table = shippedTable(language);
    for (const QString& key : asked) EXPECT_TRUE(table.contains(key)) << language << " " << key;
  }
}

TEST_F(StartupWindows, MenuSwitchesTheLanguageOfOpenWindowsAtRunTime) {
  main->ChineseSimplified1Click();
  EXPECT_EQ(CurrentLanguage, "Chinese");
  EXPECT_EQ(TntForm3->windowTitle(), QString::fromUtf8("调试输出"));
  EXPECT_EQ(TntForm11->windowTitle(), QString::fromUtf8("用户登录"));
  EXPECT_EQ(main->Memo1()->toPlainText().split('\n').size(), 102);
  EXPECT_EQ(storedLanguage(), "Chinese");

  main->English1Click();
  EXPECT_EQ(TntForm3->windowTitle(), "Debug Output");
  EXPECT_EQ(TntForm11->windowTitle(), "User Login");
  EXPECT_EQ(MessageTable[95], "You are not logged in.");
  EXPECT_EQ(main->Memo1()->toPlainText().split('\n').value(95), "You are not logged in.");
  EXPECT_EQ(storedLanguage(), "English");

  main->ChineseTraditional1Click();
  EXPECT_EQ(LanguageCharset, 136);
  EXPECT_EQ(MessageTable[93], QString::fromUtf8("離線"));

  // A marker: if the Korean or Japanese item stored anything, it would no longer read "unchanged";
  // CurrentLanguage also stays at the last language loaded.
  storeLanguage("unchanged");
  main->Korean1Click();
  main->Japanese1Click();
  EXPECT_EQ(CurrentLanguage, "ChineseT");
  EXPECT_EQ(storedLanguage(), "unchanged");
}

// Online shows "Online" only when logged in and "Offline" when merely connected, while away shows
// "Away" even with the session closed; an offline presence leaves the text alone.
TEST_F(StartupWindows, StatusButtonTakesTheLineOfThePresence) {
  const struct {
    std::uint8_t presence;
    int state;
    const char* caption;
  } cases[] = {
      {PresenceOnline, SessionLoggedIn, "Online"},
      {PresenceOnline, SessionConnected, "Offline"},
      {PresenceInvisible, SessionLoggedIn, "Invisible"},
      {PresenceAway, SessionClosed, "Away"},
  };
  for (const auto& c : cases) {
    Session.currentPresence = c.presence;
    Session.state = c.state;
    main->English1Click();
    EXPECT_EQ(main->QvSpeedButton3->text(), c.caption) << int(c.presence) << " " << c.state;
  }
  main->QvSpeedButton3->setText("kept");
  Session.currentPresence = PresenceOffline;
  main->English1Click();
  EXPECT_EQ(main->QvSpeedButton3->text(), "kept");
  // Session is a global that outlives the fixture, so its presence and state are set back to fixed
  // values.
  Session.currentPresence = PresenceOnline;
  Session.state = SessionClosed;
}
