// Pictures of the account windows for a person to look at (build/tests/social-screenshots):
// the wizard's first and network pages, the editor, a viewer, the portrait picker and the call
// window, with the program's portraits and lists, in each of the three languages. They assert
// only that each picture could be written.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>

#include "client/callwindow/callwindow.h"
#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"
#include "client/profiles/portraitpicker.h"
#include "client/profiles/profileeditor.h"
#include "client/profiles/profileviewer.h"
#include "client/profiles/registrationwindow.h"
#include "client/store/appstate.h"
#include "client/store/programfolder.h"
#include "client/store/userrecord.h"
#include "client/ui/portraits.h"
#include "sessionfixture.h"

namespace screenshots_test {

// Each language is loaded in turn, and save() ends each file name with CurrentLanguage, so one run
// writes every window three times, e.g. editor-Chinese.png, editor-ChineseT.png and
// editor-English.png.
const char* const kLanguages[] = {"Chinese", "ChineseT", "English"};

class Screenshots : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    // The portraits go into the main form's three image lists; each window below is built with
    // ImageList1's count.
    LoadPortraits(QString(TOLBRIN_SOURCE_DIR) + "/data/face/face.ini", TntForm1->ImageList1,
                  TntForm1->ImageList2, TntForm1->ImageList3);
    // The languages as an installation has them.
    QDir().mkpath(dir.file("prog/language"));
    // Each language's eight files are copied into prog/language under the fixture's folder, where
    // LoadLanguage can find them.
    for (const char* language : kLanguages)
      for (const char* ext : {".ini", ".txt", ".gen", ".sx", ".bld", ".hor", ".mt", ".occ"})
        QFile::copy(QString(TOLBRIN_SOURCE_DIR "/data/language/") + language + ext,
                    dir.file(QString("prog/language/") + language + ext));
    out = QString(TOLBRIN_TEST_BIN_DIR) + "/social-screenshots";
    QDir().mkpath(out);
  }
  // Covers a test that stopped early, such as at the ASSERT_EQ, before the loop deleted its
  // windows itself.
  void TearDown() override {
    delete TntForm24.data();
    delete TntForm10.data();
    delete TntForm13.data();
    delete TntForm25.data();
    ConnectionFixture::TearDown();
  }
  // The window is shown and pending events are run before grab(), so the picture has its layout
  // and paint; a false result means the PNG could not be written.
  bool save(QWidget* w, const char* name) {
    w->show();
    QCoreApplication::processEvents();
    return w->grab().save(out + "/" + name + "-" + CurrentLanguage + ".png");
  }
  // A filled record, so the editor and viewer pages show text in every field, including non-Latin
  // names.
  static UserRecord Sample() {
    UserRecord r = UserRecord::Blank();
    r.setUserID(10001);
    r.setNickname(QString::fromUtf8("小明"));
    r.setPortrait(3);
    r.setAge(30);
    r.setCountry(QString::fromUtf8("中华人民共和国"));
    r.setProvince(QString::fromUtf8("上海市"));
    r.setCity(QString::fromUtf8("上海市"));
    r.setEmail("xiaoming@example.org");
    r.setZodiac(2);
    r.setDescription("Hello, see www.example.org");
    return r;
  }
  QString out;
};

TEST_F(Screenshots, TheAccountWindows) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    // LoadLanguage returns the name it loaded; on a mismatch the test stops rather than write
    // pictures in the wrong language.
    ASSERT_EQ(LoadLanguage(language), language);
    // The wizard is driven through its buttons, fields and radio buttons in this order, so each
    // picture shows a filled page.
    TntForm10 = new TTntForm10(TntForm1->ImageList1.Count());
    TntForm10->TntFormShow();
    TntForm10->TntButton2Click();
    TntForm10->TntEdit1->setText("Ann");
    TntForm10->ComboBox1->setCurrentIndex(12);
    EXPECT_TRUE(save(TntForm10, "wizard-page0"));
    TntForm10->TntFormShow();
    EXPECT_TRUE(save(TntForm10, "wizard-start"));
    TntForm10->TntRadioButton11->click();
    TntForm10->TntEdit20->setText("10001");
    TntForm10->TntEdit22->setText("secret");
    TntForm10->TntButton2Click();
    TntForm10->TntRadioButton5->click();
    EXPECT_TRUE(save(TntForm10, "wizard-page3"));

    // The profile is set on the login account before the editor is made, so the editor has the
    // sample to show.
    LoginAccount.record.setProfile(Sample());
    TntForm13 = new TTntForm13(TntForm1->ImageList1.Count());
    EXPECT_TRUE(save(TntForm13, "editor"));
    TntForm13->TntPageControl1->setCurrentIndex(1);
    EXPECT_TRUE(save(TntForm13, "editor-contact"));

    // The viewer is local and deleted after its two pictures; its number 10002 differs from the
    // sample's 10001.
    auto* viewer = new TTntForm17(10002, TntForm1->ImageList1.Count());
    viewer->ShowUserRecord(Sample(), true);
    EXPECT_TRUE(save(viewer, "viewer"));
    viewer->TntPageControl1->setCurrentIndex(2);
    EXPECT_TRUE(save(viewer, "viewer-details"));
    delete viewer;

    // OpenPortraitPicker makes TntForm24, which the next lines use.
    OpenPortraitPicker(TTntForm24::ForEditor, QPoint(0, 0));
    EXPECT_TRUE(save(TntForm24, "picker-page1"));
    TntForm24->TntPageControl1->setCurrentIndex(2);
    EXPECT_TRUE(save(TntForm24, "picker-page3"));

    // The call window is made at the start, before the first language load.
    TntForm25 = new TTntForm25;
    // Reloaded so the already-made call window takes this language's texts before its picture.
    LoadLanguage(language);
    EXPECT_TRUE(save(TntForm25, "call"));

    // All four windows go before the next language, which builds them anew with its own texts.
    for (QWidget* w :
         {static_cast<QWidget*>(TntForm24.data()), static_cast<QWidget*>(TntForm10.data()),
          static_cast<QWidget*>(TntForm13.data()), static_cast<QWidget*>(TntForm25.data())})
      delete w;
  }
}

}  // namespace screenshots_test
