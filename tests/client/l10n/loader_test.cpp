/*
 * Tests the language loader against windows derived from vcl::TTntForm. LoadLanguage reads
 * language/<name>.ini and .txt, plus .occ pick lists, from the fixture's program folder. It
 * replaces LanguageTable and MessageTable, sets CurrentLanguage, LanguageCharset and
 * LanguageFitsCodePage, and then tells open windows in a fixed order: language change, refresh
 * events, pick-list reloads. SetLanguage and ReadLanguageSetting add the stored setting kept in
 * the fake registry. LoaderTest writes an English and a Chinese set before each test, and
 * LoggingForm records the order in which windows hear of a load.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

#include "client/ui/debuglogwindow.h"
#include "client/l10n/language.h"
#include "client/l10n/languagesetting.h"
#include "languagefixture.h"
#include "platform/vcl/form.h"

namespace {

// A single window that does its extra work on a language change, as the real ones do.
class SettingsLike : public vcl::TTntForm {
 public:
  // The design name picks the INI section, and vcl::named gives each child the key it is looked up
  // by, so TntLabel1 here matches TntForm19.TntLabel1.
  SettingsLike() : TTntForm(QStringLiteral("TntForm19")) {
    label = vcl::named(new QLabel(QString::fromUtf8("设置"), this), "TntLabel1", "TElLabel");
    occupation = vcl::named(new QComboBox(this), "TntComboBox8", "TTntComboBox");
  }
  QLabel* label;
  QComboBox* occupation;
  int languageChanges = 0;

 protected:
  // Counting the changes lets tests check that one load reaches the window only once, and
  // ReloadPickLists refills occupation from the current .occ file on each change.
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::LanguageChange) {
      ++languageChanges;
      ReloadPickLists(this);
    }
    TTntForm::changeEvent(e);
  }
};

class PerContactLike : public vcl::TTntForm {
 public:
  // Uses the TntForm14 keys; tests translate it by hand with TranslateNewForm, since it is created
  // after a load.
  PerContactLike() : TTntForm(QStringLiteral("TntForm14")) {
    label = vcl::named(new QLabel("x", this), "TntLabel1", "TElLabel");
  }
  QLabel* label;
};

// A window that writes into a log shared by the test when it gets its language change (right
// after it was translated; with its label's text then), when it is asked to refresh what it
// draws itself, and when its pick list is loaded.
class LoggingForm : public vcl::TTntForm {
 public:
  LoggingForm(const char* design, QStringList* log, QWidget* parent = nullptr)
      : TTntForm(QString::fromLatin1(design), parent), log_(log) {
    label = vcl::named(new QLabel("x", this), "TntLabel1", "TElLabel");
    list = vcl::named(new QComboBox(this), "TntComboBox8", "TTntComboBox");
    // rowsInserted can fire several times while one list is filled. Skipping an entry equal to the
    // last one folds that burst into one "lists" line per reload.
    connect(list->model(), &QAbstractItemModel::rowsInserted, this, [this] {
      const QString entry = QStringLiteral("lists ") + designName();
      if (log_->isEmpty() || log_->last() != entry) log_->append(entry);
    });
  }
  QLabel* label;
  QComboBox* list;
  int languageChanges = 0;

 protected:
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::LanguageChange) {
      ++languageChanges;
      // The label's text is logged at the moment of the change, so the log shows that the window
      // was already translated when the event arrived.
      log_->append(QStringLiteral("translated ") + designName() + ' ' + label->text());
    }
    TTntForm::changeEvent(e);
  }
  // Only the loader's refresh event type is logged; other custom events are ignored.
  void customEvent(QEvent* e) override {
    if (e->type() == LanguageRefreshEvent())
      log_->append(QStringLiteral("refresh ") + designName());
  }

 private:
  QStringList* log_;
};

class LoaderTest : public LanguageFixture {
 protected:
  void SetUp() override {
    LanguageFixture::SetUp();
    // English has three message lines and keys for both TntForm19 and TntForm14. Chinese has two
    // lines and no TntForm14.TntLabel1, so tests can tell a replaced table from a merged one.
    writeLanguage("English",
                  {"[TntForm19]", "Caption=Settings", "TntLabel1=Server", "[TntForm14]",
                   "Caption=Send message", "TntLabel1=To"},
                  {"Notice", "one", "two"});
    // Both .occ files list four entries in the same order, so an index means the same choice in
    // either language.
    writeLanguageFile("English", ".occ", {"Student", "Teacher", "Engineer", "Other"});
    writeLanguage("Chinese",
                  {"[TntForm19]", QString::fromUtf8("Caption=系统设置"),
                   QString::fromUtf8("TntLabel1=服务器"), "[TntForm14]",
                   QString::fromUtf8("Caption=发送消息")},
                  {QString::fromUtf8("提示"), QString::fromUtf8("一")});
    writeLanguageFile("Chinese", ".occ",
                      {QString::fromUtf8("学生"), QString::fromUtf8("教师"),
                       QString::fromUtf8("工程师"), QString::fromUtf8("其他")});
  }
};

}  // namespace

// English and Chinese map to charset 134 and ChineseT to 136. The fit flag is set only when the
// OEM page matches: 936 for Chinese, 950 for ChineseT, and any page for English. Unknown names,
// including lower-case "chinese", return false.
TEST(LanguageCharset, TableOfNamesAndCodePages) {
  const struct {
    const char* name;
    int oem;
    bool known;
    int charset;
    bool fits;
  } cases[] = {
      {"English", 936, true, 134, true},   {"English", 1252, true, 134, true},
      {"Chinese", 936, true, 134, true},   {"Chinese", 950, true, 134, false},
      {"Chinese", 1252, true, 134, false}, {"ChineseT", 950, true, 136, true},
      {"ChineseT", 936, true, 136, false}, {"chinese", 936, false, 7, false},
      {"Korean", 936, false, 7, false},
  };
  for (const auto& c : cases) {
    // Seeded with 7 and false so that an unknown name can be seen to leave both out-values
    // untouched.
    std::uint8_t charset = 7;
    bool fits = false;
    EXPECT_EQ(LanguageCharsetFor(c.name, c.oem, charset, fits), c.known) << c.name;
    EXPECT_EQ(charset, c.charset) << c.name << c.oem;
    EXPECT_EQ(fits, c.fits) << c.name << c.oem;
  }
}

TEST_F(LoaderTest, LoadRetranslatesOpenWindowsAndNewOnesTranslateThemselves) {
  SettingsLike settings;
  EXPECT_EQ(LoadLanguage("English"), "English");
  EXPECT_EQ(CurrentLanguage, "English");
  EXPECT_EQ(LanguageCharset, 134);
  EXPECT_TRUE(LanguageFitsCodePage);
  EXPECT_EQ(settings.windowTitle(), "Settings");
  EXPECT_EQ(settings.label->text(), "Server");
  EXPECT_EQ(settings.languageChanges, 1);
  // MessageTable is indexed from 0, so "one" is the second line of English.txt.
  EXPECT_EQ(MessageTable.count(), 3);
  EXPECT_EQ(MessageTable[1], "one");

  EXPECT_EQ(LoadLanguage("Chinese"), "Chinese");
  EXPECT_EQ(settings.windowTitle(), QString::fromUtf8("系统设置"));
  EXPECT_EQ(settings.label->text(), QString::fromUtf8("服务器"));
  // Tables are replaced as a whole.
  EXPECT_EQ(MessageTable.count(), 2);
  // English's TntForm14.TntLabel1 is gone after Chinese loads, because the new table does not keep
  // old keys.
  EXPECT_FALSE(LanguageTable.contains("TntForm14.TntLabel1"));

  // A per-contact window created later passes its design name.
  PerContactLike chat;
  // A window made after the load is not reached by it, so TranslateNewForm applies the current
  // table under the given design name.
  TranslateNewForm(&chat, "TntForm14");
  EXPECT_EQ(chat.windowTitle(), QString::fromUtf8("发送消息"));
  EXPECT_EQ(chat.label->text(), "x");  // no key: keeps its text
  // And open per-contact windows follow the next load.
  LoadLanguage("English");
  EXPECT_EQ(chat.windowTitle(), "Send message");
  EXPECT_EQ(chat.label->text(), "To");
}

TEST_F(LoaderTest, PickListKeepsItsPositionAcrossLanguages) {
  SettingsLike settings;
  LoadLanguage("English");
  ASSERT_EQ(settings.occupation->count(), 4);
  // Index 2 is "Engineer"; after the reload the same index shows the Chinese third entry.
  settings.occupation->setCurrentIndex(2);
  LoadLanguage("Chinese");
  EXPECT_EQ(settings.occupation->currentIndex(), 2);
  EXPECT_EQ(settings.occupation->currentText(), QString::fromUtf8("工程师"));
}

TEST_F(LoaderTest, MissingLanguageFallsBackToEnglishAndIsNotStored) {
  SettingsLike settings;
  storeLanguage("Chinese");
  // Klingon has no files, so English is loaded and the stored value stays as it was. Storing
  // happens only when the requested name itself loads, as the English call shows.
  SetLanguage("Klingon");
  EXPECT_EQ(CurrentLanguage, "English");
  EXPECT_EQ(settings.windowTitle(), "Settings");
  EXPECT_EQ(storedLanguage(), "Chinese");

  SetLanguage("English");
  EXPECT_EQ(storedLanguage(), "English");
}

TEST_F(LoaderTest, NamesThatAreNoFileNamesAreNeverOpened) {
  dir.write("secret.ini", Utf16File({"[TntForm19]", "Caption=leaked"}));
  dir.write("secret.txt", Utf16File({"leaked"}));
  SettingsLike settings;
  // The name is rejected before any path is built, so the title stays "Settings" rather than the
  // "leaked" caption from the program folder's root.
  EXPECT_EQ(LoadLanguage("../secret"), "English");
  EXPECT_EQ(settings.windowTitle(), "Settings");
  EXPECT_FALSE(IsValidLanguageName(""));
  EXPECT_FALSE(IsValidLanguageName("a b"));
  EXPECT_TRUE(IsValidLanguageName("ChineseT"));
}

TEST_F(LoaderTest, OtherNamesKeepCharsetAndFlag) {
  writeLanguage("Custom", {"[TntForm19]", "Caption=Custom"}, {"t"});
  // ChineseT has no files in LoaderTest, so English loads with charset 134. Custom is outside the
  // charset table, so the values set by hand below are kept as they stand.
  LoadLanguage("ChineseT");  // missing: English is loaded
  EXPECT_EQ(LanguageCharset, 134);
  LanguageCharset = 136;
  LanguageFitsCodePage = false;
  EXPECT_EQ(LoadLanguage("Custom"), "Custom");
  EXPECT_EQ(LanguageCharset, 136);
  EXPECT_FALSE(LanguageFitsCodePage);
}

TEST_F(LoaderTest, FileNamesMatchWithoutRegardToCase) {
  // "chinese", as CurrentLanguage starts, finds language/Chinese.ini.
  EXPECT_EQ(LoadLanguage("chinese"), "chinese");
  EXPECT_EQ(MessageTable[0], QString::fromUtf8("提示"));
}

TEST_F(LoaderTest, NothingLoadableLeavesTheTablesAsTheyWere) {
  LoadLanguage("English");
  QFile::remove(dir.file("language/English.ini"));
  // Chinese still loads with English.ini gone. Once Chinese.txt is gone too, neither the name nor
  // the English fallback can load, so "" is returned and the tables and CurrentLanguage stay as
  // they were.
  EXPECT_EQ(LoadLanguage("Chinese"), "Chinese");
  QFile::remove(dir.file("language/Chinese.txt"));
  EXPECT_EQ(LoadLanguage("Chinese"), "");
  EXPECT_EQ(CurrentLanguage, "Chinese");
  EXPECT_EQ(MessageTable[0], QString::fromUtf8("提示"));
}

TEST_F(LoaderTest, MessageLinesOutOfRangeReadEmpty) {
  LoadLanguage("English");
  EXPECT_EQ(MessageTable[2], "two");
  // Indices past the end and negative ones read as empty strings, and so does MessageLine beyond
  // the table.
  EXPECT_EQ(MessageTable[3], "");
  EXPECT_EQ(MessageTable[-1], "");
  EXPECT_EQ(MessageLine(97), "");
}

TEST_F(LoaderTest, FontCheckIsLogged) {
  // After a load, the lower memo of the debug log window ends with the result of the font check.
  TntForm3 = new TTntForm3;
  LoadLanguage("English");
  const QStringList lines = TntForm3->Lines(DebugMemo::Lower);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.last() == "Has Font." || lines.last() == "No Font.") << lines.last();
  delete TntForm3.data();
}

TEST_F(LoaderTest, StoredSettingAndCodePageDefaults) {
  const struct {
    int oem;
    const char* stored;
    const char* expected;
  } cases[] = {{936, "", "Chinese"},
               {950, "", "ChineseT"},
               {1252, "", "English"},
               {936, "English", "English"}};
  // An empty stored value is replaced by the default for the OEM page: 936 gives Chinese, 950
  // gives ChineseT, anything else gives English. The default is then written back.
  for (const auto& c : cases) {
    OemCodePage = c.oem;
    storeLanguage(c.stored);
    EXPECT_EQ(ReadLanguageSetting(), c.expected) << c.oem;
    EXPECT_EQ(storedLanguage(), c.expected) << "the default is stored";
  }
  // A value of another type is replaced by the default.
  OemCodePage = 950;
  registry->writeInteger(win::RegRoot::CurrentUser, ProductKey::kPath, "language", 1);
  EXPECT_EQ(ReadLanguageSetting(), "ChineseT");
  EXPECT_EQ(storedLanguage(), "ChineseT");
  // A key that cannot be opened gives nothing and takes nothing.
  registry->failOpens = true;
  EXPECT_EQ(ReadLanguageSetting(), "");
  WriteLanguageSetting("English");
  registry->failOpens = false;
  EXPECT_EQ(storedLanguage(), "ChineseT");
}

TEST_F(LoaderTest, AChildWindowIsTranslatedOnceWithItsOwnKeys) {
  writeLanguage("English",
                {"[TntForm19]", "Caption=Settings", "TntLabel1=Server", "[TntForm13]",
                 "Caption=Profile", "TntLabel1=Nickname"},
                {"Notice"});
  QStringList log;
  LoggingForm settings("TntForm19", &log);
  // profile is a top-level window with settings as its parent; each must get exactly one change
  // per load and be translated from its own section.
  LoggingForm profile("TntForm13", &log, &settings);  // a window of its own, owned by settings
  ASSERT_TRUE(profile.isWindow());
  LoadLanguage("English");
  EXPECT_EQ(settings.label->text(), "Server");
  EXPECT_EQ(profile.label->text(), "Nickname");
  EXPECT_EQ(profile.windowTitle(), "Profile");
  EXPECT_EQ(settings.languageChanges, 1);
  EXPECT_EQ(profile.languageChanges, 1);
  // A language change from elsewhere (a translator installed) reaches each window once too.
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(&settings, &change);
  // The change sent to settings leaves profile's count at 1.
  EXPECT_EQ(profile.languageChanges, 1);
}

TEST_F(LoaderTest, RefreshesAndPickListsFollowOnceEveryWindowIsTranslated) {
  QStringList ini;
  // Each section sets TntLabel1 to a short form such as "T17", so every "translated" log line
  // shows the text that was in place during the change event.
  for (const char* d :
       {"TntForm17", "TntForm10", "TntForm13", "TntForm20", "TntForm21", "TntForm9", "TntForm36"})
    ini << QStringLiteral("[%1]").arg(d)
        << QStringLiteral("TntLabel1=%1").arg(d).replace("TntForm", "T");
  writeLanguage("English", ini, {"Notice"});
  QStringList log;
  // Created in another order than the one they are translated in.
  LoggingForm device("TntForm36", &log), results("TntForm9", &log), history("TntForm21", &log),
      manager("TntForm20", &log), editor("TntForm13", &log), wizard("TntForm10", &log),
      viewer("TntForm17", &log);
  LoadLanguage("English");
  // Translation follows a fixed order, not the order of creation. All windows are translated
  // first; then TntForm20, 21 and 9 get refresh events, and TntForm13, 10 and 17 reload pick
  // lists. TntForm36 gets neither.
  const QStringList expected = {
      "translated TntForm17 T17", "translated TntForm10 T10", "translated TntForm13 T13",
      "translated TntForm20 T20", "translated TntForm21 T21", "translated TntForm9 T9",
      "translated TntForm36 T36", "refresh TntForm20",        "refresh TntForm21",
      "refresh TntForm9",         "lists TntForm13",          "lists TntForm10",
      "lists TntForm17"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(viewer.list->count(), 4);
  EXPECT_EQ(device.list->count(), 0);  // not a window with pick lists
}
