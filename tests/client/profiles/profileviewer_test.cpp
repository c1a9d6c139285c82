// The profile viewers in the real client, logged in to the stand-in server as 10001: one
// window per user, filled from the server's reply, refilled by the update button, on the
// editor's four pages; and the portrait picker's choice going to whoever opened it.
#include "client/profiles/profileviewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "client/contacts/contactcommands.h"
#include "client/profiles/portraitpicker.h"
#include "client/profiles/profileeditor.h"
#include "client/profiles/profilepages.h"
#include "client/profiles/registrationwindow.h"
#include "client/seam/role.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/ui/notices.h"
#include "client/ui/portraits.h"
#include "platform/richedit/richedit.h"
#include "sessionfixture.h"

namespace profileviewer_test {

TTntForm17* ViewerOf(std::int32_t number) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<TTntForm17*>(w); v && v->Number() == number && v->isVisible())
      return v;
  return nullptr;
}

class ViewerTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    ASSERT_TRUE(startServer());
    addAccountRow(10001, "tolbrin1");
    selectAccount(10001);
    StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
    ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
  }
  void showProfile(std::int32_t number) {
    Role<ContactCommands>::Get().SetCurrentContact(number);
    Role<ContactCommands>::Get().ShowContactProfile();
  }
};

TEST_F(ViewerTest, TwoUsersTwoWindowsAndTheUpdateButtonRefills) {
  showProfile(10002);
  ASSERT_TRUE(driveUntil([&] {
    TTntForm17* v = ViewerOf(10002);
    return v && v->TntEdit1->text() == QString::fromUtf8("小红");
  }));
  showProfile(10001);
  ASSERT_TRUE(driveUntil([&] {
    TTntForm17* v = ViewerOf(10001);
    return v && v->TntEdit1->text() == QString::fromUtf8("小明");
  }));
  TTntForm17* b = ViewerOf(10002);
  TTntForm17* a = ViewerOf(10001);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(b->TntEdit3->text(), "10002");

  // The editor's pages, read only.
  QStringList tabs;
  for (int i = 0; i < b->TntPageControl1->count(); ++i) tabs << b->TntPageControl1->tabText(i);
  EXPECT_EQ(tabs, (QStringList{QString::fromUtf8("基本资料"), QString::fromUtf8("联系方法"),
                               QString::fromUtf8("详细资料"), QString::fromUtf8("网络安全")}));
  EXPECT_TRUE(b->TntEdit1->isReadOnly());
  EXPECT_TRUE(b->TntEdit21->isHidden());
  EXPECT_TRUE(b->TntEdit15->isHidden());
  EXPECT_FALSE(b->TntRadioButton7->isEnabled());
  EXPECT_TRUE(b->TntMemo1->isReadOnly());
  EXPECT_TRUE(b->TntMemo1->LinkDetection());

  // Opening it again shows it unchanged; its update button asks the server again.
  b->TntEdit1->setText("typed");
  showProfile(10002);
  EXPECT_EQ(ViewerOf(10002), b);
  EXPECT_EQ(b->TntEdit1->text(), "typed");
  b->TntButton1->click();
  ASSERT_TRUE(driveUntil([&] { return b->TntEdit1->text() == QString::fromUtf8("小红"); }));
  EXPECT_EQ(a->TntEdit1->text(), QString::fromUtf8("小明"));

  // Logged out, the update asks nothing and says why.
  for (TTntForm22* n : OpenNotices()) delete n;
  Session.state.store(SessionConnected);
  b->TntButton1->click();
  EXPECT_EQ(noticeLines(), QList<int>{95});
  b->TntButton2->click();
  EXPECT_EQ(ViewerOf(10002), nullptr);
}

TEST_F(ViewerTest, ThePortraitBoxHoldsTheProgramsPortraitsWithTheContactsChosen) {
  // As the main window lists them at its start.
  ListPortraits(QStringLiteral(TOLBRIN_SOURCE_DIR "/data/face/face.ini"), TntForm1->ImageList1,
                TntForm1->ImageList2, TntForm1->ImageList3, TntForm1->ImageList9);
  const int portraits = ProgramPortraits().online.Count();
  ASSERT_GT(portraits, 80);
  showProfile(10002);
  TTntForm17* v = nullptr;
  ASSERT_TRUE(driveUntil([&] {
    v = ViewerOf(10002);
    return v && v->TntEdit1->text() == QString::fromUtf8("小红");
  }));
  // 小红's record names portrait 7; the box shows that very picture.
  ASSERT_EQ(v->ComboBox1->count(), portraits);
  ASSERT_EQ(v->ComboBox1->currentIndex(), 7);
  EXPECT_EQ(v->ComboBox1->itemIcon(7)
                .pixmap(QSize(32, 32))
                .toImage()
                .convertToFormat(QImage::Format_ARGB32),
            ProgramPortraits().online.image(7).convertToFormat(QImage::Format_ARGB32));
  // The editor offers the same portraits.
  TntForm13 = new TTntForm13(profilepages::ProgramPortraitCount());
  EXPECT_EQ(TntForm13->ComboBox1->count(), portraits);
  delete TntForm13.data();
}

class PickerTest : public ConnectionFixture {
 protected:
  void TearDown() override {
    delete TntForm24.data();
    delete TntForm10.data();
    delete TntForm13.data();
    ConnectionFixture::TearDown();
  }
};

TEST_F(PickerTest, AChoiceGoesToWhoeverOpenedThePickerAndClosesIt) {
  TntForm10 = new TTntForm10(85);
  TntForm13 = new TTntForm13(85);
  OpenPortraitPicker(TTntForm24::ForWizard, QPoint(10, 10));
  ASSERT_TRUE(TntForm24);
  ASSERT_EQ(TntForm24->Buttons.size(), 85);
  EXPECT_EQ(TntForm24->TntPageControl1->count(), 3);
  TntForm24->Buttons[41]->click();
  EXPECT_FALSE(TntForm24->isVisible());
  EXPECT_EQ(TntForm10->ComboBox1->currentIndex(), 41);
  EXPECT_EQ(TntForm13->ComboBox1->currentIndex(), 0);

  OpenPortraitPicker(TTntForm24::ForEditor, QPoint(10, 10));
  TntForm24->Buttons[84]->click();
  EXPECT_EQ(TntForm13->ComboBox1->currentIndex(), 84);
  EXPECT_EQ(TntForm10->ComboBox1->currentIndex(), 41);

  // Losing activation closes it without a choice.
  OpenPortraitPicker(TTntForm24::ForEditor, QPoint(10, 10));
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(TntForm24, &deactivate);
  EXPECT_FALSE(TntForm24->isVisible());
  EXPECT_EQ(TntForm13->ComboBox1->currentIndex(), 84);

  // A box that offers fewer portraits keeps its choice; a closed window is left alone.
  delete TntForm13.data();
  TntForm13 = new TTntForm13(10);
  OpenPortraitPicker(TTntForm24::ForEditor, QPoint(10, 10));
  TntForm24->Buttons[20]->click();
  EXPECT_EQ(TntForm13->ComboBox1->currentIndex(), 0);
  delete TntForm10.data();
  OpenPortraitPicker(TTntForm24::ForWizard, QPoint(10, 10));
  TntForm24->Buttons[3]->click();
  EXPECT_FALSE(TntForm24->isVisible());
}

// The wizard is modal: a picker it opens must still take the mouse.
TEST_F(PickerTest, ThePickerOfTheModalWizardTakesClicks) {
  TntForm10 = new TTntForm10(85);
  TntForm10->setWindowModality(Qt::ApplicationModal);
  TntForm10->TntFormShow();
  TntForm10->show();
  TntForm10->TntButton2Click();
  TntForm10->ElGraphicButton1->click();
  ASSERT_TRUE(TntForm24);
  EXPECT_EQ(TntForm24->Tag, TTntForm24::ForWizard);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(TntForm24));
  // Through the window system's way in, where a window that a modal one locks out loses it.
  QToolButton* b = TntForm24->Buttons[7];
  const QPoint at = b->mapTo(TntForm24, b->rect().center());
  QTest::mouseClick(TntForm24->windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_EQ(TntForm10->ComboBox1->currentIndex(), 7);
  EXPECT_FALSE(TntForm24->isVisible());
}

}  // namespace profileviewer_test
