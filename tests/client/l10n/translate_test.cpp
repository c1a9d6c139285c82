/*
 * Checks TranslateForm, which sets a window's texts from the global LanguageTable by keys of the
 * form "<design name>.Caption", "<design name>.<object name>" and "<design name>.<object
 * name>.Hint". FixtureForm builds a window named TntForm9 whose components carry object and class
 * names through vcl::named. SetUp maps each object name to "T:" plus that name, so a translated
 * text shows which key set it. Each test calls TranslateForm and looks at which texts changed.
 * TearDown empties the table and the code page override, since both are globals shared by every
 * test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "client/l10n/language.h"
#include "client/l10n/translateform.h"
#include "platform/vcl/form.h"
#include "platform/win/codepage.h"

namespace {

// A window with one component of each kind the translator knows, and a few it must leave.
class FixtureForm : public vcl::TTntForm {
 public:
  // This design name is the prefix of every key looked up for the window, unless TranslateForm is
  // given another one.
  FixtureForm() : TTntForm(QStringLiteral("TntForm9")) {
    label = vcl::named(new QLabel("label", this), "TntLabel1", "TElLabel");
    button = vcl::named(new QPushButton("button", this), "TntButton1", "TElPopupButton");
    radio = vcl::named(new QRadioButton("radio", this), "TntRadioButton1", "TElRadioButton");
    check = vcl::named(new QCheckBox("check", this), "TntCheckBox1", "TElCheckBox");
    group = vcl::named(new QGroupBox("group", this), "TntGroupBox1", "TElGroupBox");
    tabs = new QTabWidget(this);
    // The page has no parent until addTab takes it; its caption is the tab's text, so the page
    // carries the name and the tab widget none.
    page = vcl::named(new QWidget, "TntTabSheet1", "TElTabSheet");
    tabs->addTab(page, "page");
    // A plain object: its caption lives in the dynamic "Caption" property and its hint in "Hint",
    // which the translator reads and writes.
    header = vcl::named(new QObject(this), "Header1", "TmxOutlookBarHeader");
    header->setProperty("Caption", QStringLiteral("header"));
    // The next components must keep their texts: a class not on the translator's list, a class
    // whose name only begins with a listed one, and a label with ShowHint off.
    plainButton = vcl::named(new QPushButton("tnt", this), "TntButton2", "TTntButton");
    subclass = vcl::named(new QLabel("sub", this), "TntLabel2", "TElLabelEx");
    noHint = vcl::named(new QLabel("nohint", this), "TntLabel3", "TElLabel");
    noHint->setToolTip("kept");
    noHint->setProperty("ShowHint", false);
    menu = new QMenu(this);
    item = vcl::named(menu->addAction("item"), "N1", "TTntMenuItem");
    separator = vcl::named(menu->addSeparator(), "N2", "TTntMenuItem");
  }
  QLabel *label, *subclass, *noHint;
  QPushButton *button, *plainButton;
  QRadioButton* radio;
  QCheckBox* check;
  QGroupBox* group;
  QTabWidget* tabs;
  QWidget* page;
  QObject* header;
  QMenu* menu;
  QAction *item, *separator;
};

class TranslateFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every named component gets a key, including those that must stay untranslated, so any text
    // that changes shows that its key was applied.
    for (const char* name :
         {"TntLabel1", "TntButton1", "TntRadioButton1", "TntCheckBox1", "TntGroupBox1",
          "TntTabSheet1", "Header1", "TntButton2", "TntLabel2", "TntLabel3", "N1", "N2"})
      LanguageTable.insert(QStringLiteral("TntForm9.") + name, QStringLiteral("T:") + name);
    LanguageTable.insert("TntForm9.Caption", "Search results");
    LanguageTable.insert("TntForm9.TntLabel1.Hint", "label hint");
    LanguageTable.insert("TntForm9.TntLabel3.Hint", "ignored hint");
    LanguageTable.insert("TntForm9.TntTabSheet1.Hint", "tab sheets take no hint");
  }
  void TearDown() override {
    LanguageTable.clear();
    win::CodePage::setOverride(0);
  }
  FixtureForm form;
};

}  // namespace

TEST_F(TranslateFormTest, SetsCaptionsOfTheListedClassesOnly) {
  QString caption;
  TranslateForm(&form, &caption);
  EXPECT_EQ(caption, "Search results");
  EXPECT_EQ(form.label->text(), "T:TntLabel1");
  EXPECT_EQ(form.button->text(), "T:TntButton1");
  EXPECT_EQ(form.radio->text(), "T:TntRadioButton1");
  EXPECT_EQ(form.check->text(), "T:TntCheckBox1");
  EXPECT_EQ(form.group->title(), "T:TntGroupBox1");
  EXPECT_EQ(form.tabs->tabText(0), "T:TntTabSheet1");
  EXPECT_EQ(form.header->property("Caption").toString(), "T:Header1");
  EXPECT_EQ(form.item->text(), "T:N1");
  // Not translated: another class, a class derived by name, a separator.
  EXPECT_EQ(form.plainButton->text(), "tnt");
  EXPECT_EQ(form.subclass->text(), "sub");
  // A separator stays one whether it is still Qt's own or already the menus' "-" item (the
  // owner-drawn menu style, once installed by any window, turns each into one).
  EXPECT_NE(form.separator->text(), "T:N2");
  EXPECT_EQ(ComponentCaption(form.separator), "-");
}

TEST_F(TranslateFormTest, HintsOnlyWhereShown) {
  TranslateForm(&form);
  EXPECT_EQ(form.label->toolTip(), "label hint");
  EXPECT_EQ(form.noHint->toolTip(), "kept");  // ShowHint off
  EXPECT_EQ(form.page->toolTip(), "");
}

// With the override at code page 1252, the header's hint is converted through that page, so a
// character it cannot hold comes back as "?" while the ASCII part stays.
TEST_F(TranslateFormTest, HeaderHintPassesThroughTheAnsiCodePage) {
  win::CodePage::setOverride(1252);
  LanguageTable.insert("TntForm9.Header1.Hint", QString::fromUtf8("好 ok"));
  TranslateForm(&form);
  EXPECT_EQ(form.header->property("Hint").toString(), "? ok");
}

// Lookup is case-sensitive and does not trim, so none of these three keys matches, no text
// changes, and the caption comes back as a single space.
TEST_F(TranslateFormTest, KeysMatchExactly) {
  LanguageTable.clear();
  LanguageTable.insert("tntform9.Caption", "lower");
  LanguageTable.insert("TntForm9.tntlabel1", "lower");
  LanguageTable.insert("TntForm9.TntButton1 ", "trailing space");
  QString caption;
  TranslateForm(&form, &caption);
  EXPECT_EQ(caption, " ");
  EXPECT_EQ(form.label->text(), "label");
  EXPECT_EQ(form.button->text(), "button");
}

// Even with nothing to look up, or with no window at all, the caption out-parameter is still
// overwritten with a single space.
TEST_F(TranslateFormTest, EmptyTableChangesNothingAndGivesABlankCaption) {
  LanguageTable.clear();
  QString caption = "x";
  TranslateForm(&form, &caption);
  EXPECT_EQ(caption, " ");
  EXPECT_EQ(form.label->text(), "label");
  caption = "x";
  TranslateForm(nullptr, &caption);
  EXPECT_EQ(caption, " ");
}

// The given name replaces TntForm9 as the prefix entirely: the TntForm9 keys from SetUp are
// ignored, so the button, which has no TntForm14 key, keeps its text.
TEST_F(TranslateFormTest, DesignNameGivenReplacesTheWindowsOwn) {
  LanguageTable.insert("TntForm14.Caption", "Send message");
  LanguageTable.insert("TntForm14.TntLabel1", "from 14");
  QString caption;
  TranslateForm(&form, &caption, "TntForm14");
  EXPECT_EQ(caption, "Send message");
  EXPECT_EQ(form.label->text(), "from 14");
  EXPECT_EQ(form.button->text(), "button");  // no TntForm14 key for it
}
