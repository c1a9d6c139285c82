// Qt's own windows in the language of the interface: a file dialog, made as the program makes
// them (Qt's own, not the desktop's), shows its labels and buttons in simplified Chinese,
// traditional Chinese or English as the language is switched, also while it is open.
#include "client/l10n/qttranslations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>

#include "client/l10n/language.h"
#include "languagefixture.h"
#include "platform/vcl/form.h"

namespace qttranslations_test {

struct DialogTexts {
  QString lookIn, open, cancel;
  bool operator==(const DialogTexts&) const = default;
};

std::ostream& operator<<(std::ostream& o, const DialogTexts& t) {
  return o << t.lookIn.toStdString() << " | " << t.open.toStdString() << " | "
           << t.cancel.toStdString();
}

// Without their mnemonics: the dialog drops the accept button's once it is shown.
const DialogTexts kEnglish{"Look in:", "Open", "Cancel"};
const DialogTexts kSimplified{QString::fromUtf8("查找范围："), QString::fromUtf8("打开"),
                              QString::fromUtf8("取消")};
const DialogTexts kTraditional{QString::fromUtf8("尋找於："), QString::fromUtf8("開啟"),
                               QString::fromUtf8("取消")};

QString WithoutMnemonic(QString text) {
  static const QRegularExpression chinese(QStringLiteral("\\(&.\\)"));
  return text.remove(chinese).remove(QLatin1Char('&'));
}

DialogTexts TextsOf(QFileDialog& d) {
  auto* box = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  auto* lookIn = d.findChild<QLabel*>(QStringLiteral("lookInLabel"));
  if (!box || !lookIn || !box->button(QDialogButtonBox::Open) ||
      !box->button(QDialogButtonBox::Cancel))
    return {};
  return {lookIn->text(), WithoutMnemonic(box->button(QDialogButtonBox::Open)->text()),
          WithoutMnemonic(box->button(QDialogButtonBox::Cancel)->text())};
}

// A file dialog as the program opens one to send a file.
std::unique_ptr<QFileDialog> OpenDialog() {
  auto d = std::make_unique<QFileDialog>(nullptr, QStringLiteral("x"), QDir::tempPath());
  d->setOption(QFileDialog::DontUseNativeDialog);
  d->setFileMode(QFileDialog::ExistingFile);
  return d;
}

// A program window that counts the language changes it is told of.
class CountingForm : public vcl::TTntForm {
 public:
  CountingForm() : TTntForm(QStringLiteral("TntForm19")) {}
  int changes = 0;

 protected:
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::LanguageChange) ++changes;
    TTntForm::changeEvent(e);
  }
};

class QtTranslationsTest : public LanguageFixture {
 protected:
  void SetUp() override {
    LanguageFixture::SetUp();
    for (const char* name : {"Chinese", "ChineseT", "English"})
      writeLanguage(name, {"[TntForm19]", "Caption=x"}, {"x"});
  }
  void TearDown() override {
    UnloadQtTranslation();
    LanguageFixture::TearDown();
  }
};

TEST_F(QtTranslationsTest, AFileDialogSpeaksTheLanguageOfTheInterface) {
  const struct {
    const char* language;
    const DialogTexts* texts;
  } cases[] = {{"Chinese", &kSimplified},
               {"ChineseT", &kTraditional},
               {"English", &kEnglish},
               {"Chinese", &kSimplified}};
  for (const auto& c : cases) {
    ASSERT_EQ(LoadLanguage(c.language), c.language);
    auto dialog = OpenDialog();
    EXPECT_EQ(TextsOf(*dialog), *c.texts) << c.language;
  }
}

TEST_F(QtTranslationsTest, AnOpenDialogFollowsTheSwitchAndProgramWindowsAreToldOnce) {
  CountingForm form;
  form.show();
  auto dialog = OpenDialog();
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  EXPECT_EQ(TextsOf(*dialog), kEnglish);

  LoadLanguage("ChineseT");
  EXPECT_EQ(TextsOf(*dialog), kTraditional);
  LoadLanguage("Chinese");
  EXPECT_EQ(TextsOf(*dialog), kSimplified);
  // Whatever Qt would post on its own is in the queue by now; the window hears of each load
  // once, from the loader.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(form.changes, 2);
  LoadLanguage("English");
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(TextsOf(*dialog), kEnglish);
  EXPECT_EQ(form.changes, 3);
}

TEST_F(QtTranslationsTest, TheProgramFoldersCatalogueComesBeforeQts) {
  // Traditional texts under the simplified name: what the dialog shows tells which was read.
  QFile traditional(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_TW.qm");
  ASSERT_TRUE(traditional.open(QIODevice::ReadOnly));
  dir.write("translations/qtbase_zh_CN.qm", traditional.readAll());
  LoadLanguage("Chinese");
  auto dialog = OpenDialog();
  EXPECT_EQ(TextsOf(*dialog), kTraditional);
}

TEST_F(QtTranslationsTest, ABrokenCatalogueIsPassedOverAndEnglishNeedsNone) {
  dir.write("translations/qtbase_zh_CN.qm", "no catalogue");
  EXPECT_TRUE(LoadQtTranslation("ChineseT"));
  // The broken one is passed over for Qt's own.
  EXPECT_TRUE(LoadQtTranslation("Chinese"));
  EXPECT_EQ(TextsOf(*OpenDialog()), kSimplified);
  EXPECT_TRUE(LoadQtTranslation("English"));
  EXPECT_EQ(TextsOf(*OpenDialog()), kEnglish);
  EXPECT_TRUE(LoadQtTranslation("Custom"));
  EXPECT_EQ(TextsOf(*OpenDialog()), kEnglish);
}

TEST(QtCatalogues, TheProgramFolderCarriesThoseOfBothChineseInterfaces) {
  for (const char* language : {"Chinese", "ChineseT"}) {
    QTranslator t;
    EXPECT_TRUE(t.load(QtCatalogueFor(language), QStringLiteral(TOLBRIN_STAGE_DIR "/translations")))
        << language;
    EXPECT_FALSE(t.translate("QFileDialog", "Look in:").isEmpty()) << language;
  }
  EXPECT_EQ(QtCatalogueFor("English"), QString());
}

}  // namespace qttranslations_test
