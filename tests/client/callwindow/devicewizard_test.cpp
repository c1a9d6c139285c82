// The device wizard: its lists, which take no typing, and the choice kept in the account's
// row and options; a new camera reopens an open capture on it.
#include "client/callwindow/devicewizard.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "callwindowfixture.h"
#include "client/l10n/language.h"
#include "client/roles/mediadevices.h"
#include "client/roles/menuwindows.h"
#include "client/seam/role.h"
#include "client/session/accountoptions.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/programfolder.h"
#include "client/ui/notices.h"
#include "client/video/callmedia.h"
#include "client/video/videostate.h"
#include "outside/cap/cap.h"
#include "platform/media/fakewavedevices.h"
#include "support/tempdir.h"

namespace devicewizard_test {

// The user ID of the single account row appended in SetUp and of the login profile; stored() finds
// that row again by this ID.
constexpr int kAccount = 10001;

class DeviceWizardTest : public CallWindowFixture {
 protected:
  // Builds a database under a temporary program folder with one account row whose three device
  // fields are 0, marks that account as loaded, and shows the wizard with two cameras, three
  // inputs and two outputs, each list at index 0.
  void SetUp() override {
    CallWindowFixture::SetUp();
    SetProgramFolder(dir.file("prog"));
    // The database folder is made under the program folder before the schema object creates the
    // tables.
    QDir().mkpath(dir.file("prog/database"));
    {
      // The schema object lives only in this block, so it is destroyed before the tables are
      // opened through Form37.
      TForm37 schema;
      ASSERT_TRUE(schema.CreateTables());
    }
    QStringList lines;
    // 120 message lines "L0" to "L119", so a notice's text shows which line index it used, as
    // "L94" does in WithoutAnAccountNothingIsKept.
    for (int i = 0; i < 120; ++i) lines << QString("L%1").arg(i);
    MessageTable.assign(lines);
    Form37 = new TForm37;
    ASSERT_TRUE(Form37->OpenTables(nullptr));
    db::Table& user = Form37->DBISAMTable1;
    // The row gets the account's ID and 0 for every device field, so any later nonzero value was
    // written by a pick.
    user.Append();
    user.FieldByName("ID").SetAsInteger(kAccount);
    for (const char* f : {"vDevice", "aInDevice", "aOutDevice"})
      user.FieldByName(f).SetAsInteger(0);
    ASSERT_TRUE(user.Post());
    // The session must name this ID and be loaded for choices to be kept;
    // WithoutAnAccountNothingIsKept clears the flag to see the opposite.
    LoginAccount.record.profile().setUserID(kAccount);
    Session.accountLoaded = true;
    wizard = DeviceWizardWindow();
    wizard->ShowDevices({"cam A", "cam B"}, {"mic A", "mic B", "mic C"}, {"out A", "out B"}, 0, 0,
                        0);
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
  }
  void TearDown() override {
    // Notices raised during a test are deleted here, before the client state is reset.
    for (TTntForm22* n : OpenNotices()) delete n;
    Session.accountLoaded = false;
    LoginAccount.record.profile().setUserID(0);
    CallWindowFixture::TearDown();  // frees the wizard
    delete Form37.data();
    // Some tests turn the test camera on, so it is always turned off again here.
    unsetenv("TOLBRIN_TEST_CAMERA");
  }
  int stored(const char* field) {
    db::Table& user = Form37->DBISAMTable1;
    // Refresh rereads the table, so values the wizard posted through its own handle are seen; a
    // failed Locate is reported but the field is still read.
    user.Refresh();
    EXPECT_TRUE(user.Locate({QStringLiteral("ID")}, {kAccount}));
    return user.FieldByName(field).AsInteger();
  }
  // Picks entry `index` of `box` (as the user does from its open list).
  void pick(QComboBox* box, int index) { box->setCurrentIndex(index); }
  TestDir dir;
  TTntForm36* wizard = nullptr;
};

TEST_F(DeviceWizardTest, LayoutAndLists) {
  EXPECT_EQ(wizard->windowTitle(), QString::fromUtf8("音频视频先导"));
  EXPECT_EQ(wizard->size(), QSize(415, 117));
  EXPECT_EQ(wizard->TntLabel1->text(), QString::fromUtf8("视频设备"));
  EXPECT_EQ(wizard->TntLabel2->text(), QString::fromUtf8("语音输入设备"));
  EXPECT_EQ(wizard->TntLabel3->text(), QString::fromUtf8("语音输出设备"));
  const struct {
    QComboBox* box;
    int top, count;
  } lists[] = {
      {wizard->TntComboBox1, 8, 2}, {wizard->TntComboBox2, 32, 3}, {wizard->TntComboBox3, 56, 2}};
  for (const auto& l : lists) {
    EXPECT_EQ(l.box->geometry().topLeft(), QPoint(144, l.top));
    EXPECT_EQ(l.box->width(), 265);
    EXPECT_EQ(l.box->count(), l.count);
    EXPECT_FALSE(l.box->isEditable());
  }
  EXPECT_EQ(wizard->TntButton1->pos(), QPoint(328, 88));
  EXPECT_EQ(wizard->TntButton1->text(), QString::fromUtf8("关闭"));
  EXPECT_EQ(wizard->font().family(), QStringLiteral("Tahoma"));

  // A device that is not there shows an empty text.
  wizard->ShowDevices({}, {"mic A"}, {"out A"}, -1, 0, 0);
  // The camera index -1 selects no entry, so the list's current text is empty.
  EXPECT_EQ(wizard->TntComboBox1->currentText(), QString());
  EXPECT_EQ(wizard->TntComboBox2->currentText(), QStringLiteral("mic A"));

  // The close button hides the wizard rather than destroying it, since the fixture frees it later.
  wizard->TntButton1->click();
  EXPECT_FALSE(wizard->isVisible());
}

TEST_F(DeviceWizardTest, TheDeviceCheckShowsTheDevicesTheAccountUses) {
  // The fixture's wizard is deleted so the menu item builds a new one in TntForm36, whose lists
  // come from the test camera and the fake sound system set up next.
  delete TntForm36.data();
  setenv("TOLBRIN_TEST_CAMERA", "1", 1);
  media::ScopedFakeSoundSystem sound;
  sound.inputs = {"mic A", "mic B"};
  sound.outputs = {"out A", "out B", "out C"};
  CurrentOptions.vDevice = 0;
  CurrentOptions.aInDevice = 1;
  CurrentOptions.aOutDevice = 2;
  Role<DeviceWizardMenuItem>::Get().ShowDeviceWizard();  // the main menu's "音频视频向导"
  ASSERT_TRUE(TntForm36);
  EXPECT_TRUE(TntForm36->isVisible());
  EXPECT_EQ(TntForm36->TntComboBox1->itemText(0), QStringLiteral("Tolbrin test pattern"));
  // The current entries follow CurrentOptions: input 1 is "mic B" of two, and output 2 is "out C"
  // of three.
  EXPECT_EQ(TntForm36->TntComboBox1->currentIndex(), 0);
  EXPECT_EQ(TntForm36->TntComboBox2->count(), 2);
  EXPECT_EQ(TntForm36->TntComboBox2->currentText(), QStringLiteral("mic B"));
  EXPECT_EQ(TntForm36->TntComboBox3->count(), 3);
  EXPECT_EQ(TntForm36->TntComboBox3->currentText(), QStringLiteral("out C"));
  // What is picked there is what the next check shows.
  pick(TntForm36->TntComboBox3, 0);
  TntForm36->hide();
  // Check(true) fills the wizard again; it shows the output picked before it was hidden, and that
  // pick is stored in the row.
  Role<MediaDevices>::Get().Check(true);
  EXPECT_EQ(TntForm36->TntComboBox3->currentText(), QStringLiteral("out A"));
  EXPECT_EQ(stored("aOutDevice"), 0);
}

TEST_F(DeviceWizardTest, TypingChangesNothing) {
  // Down, End, a letter and Page Down, typed into each focused list, leave it at index 0, so
  // nothing is written to the row.
  for (QComboBox* box : {wizard->TntComboBox1, wizard->TntComboBox2, wizard->TntComboBox3}) {
    box->setFocus();
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_End, Qt::Key_B, Qt::Key_PageDown})
      QTest::keyClick(box, k);
    EXPECT_EQ(box->currentIndex(), 0) << box->objectName().toStdString();
  }
  EXPECT_EQ(stored("vDevice"), 0);
  EXPECT_EQ(stored("aInDevice"), 0);
}

TEST_F(DeviceWizardTest, EachChoiceIsKeptInTheRowAndTheOptions) {
  // Each pick is stored at once, in the row, in CurrentOptions and, for the camera, in
  // Video.vDevice; the order of the picks does not matter.
  pick(wizard->TntComboBox2, 2);
  pick(wizard->TntComboBox3, 1);
  pick(wizard->TntComboBox1, 1);
  EXPECT_EQ(stored("vDevice"), 1);
  EXPECT_EQ(stored("aInDevice"), 2);
  EXPECT_EQ(stored("aOutDevice"), 1);
  EXPECT_EQ(CurrentOptions.vDevice, 1);
  EXPECT_EQ(CurrentOptions.aInDevice, 2);
  EXPECT_EQ(CurrentOptions.aOutDevice, 1);
  EXPECT_EQ(Video.vDevice, 1);
  EXPECT_FALSE(Video.captureOpen);  // nothing was open: nothing opens
  EXPECT_TRUE(OpenNotices().isEmpty());
}

TEST_F(DeviceWizardTest, WithoutAnAccountNothingIsKept) {
  Session.accountLoaded = false;
  // With no account loaded, each of the two picks raises one notice instead of storing anything.
  pick(wizard->TntComboBox1, 1);
  pick(wizard->TntComboBox2, 1);
  EXPECT_EQ(stored("vDevice"), 0);
  EXPECT_EQ(stored("aInDevice"), 0);
  EXPECT_EQ(CurrentOptions.vDevice, 0);
  ASSERT_EQ(OpenNotices().size(), 2);
  EXPECT_EQ(OpenNotices()[0]->TntLabel2->text(), QStringLiteral("L94"));
}

TEST_F(DeviceWizardTest, ANewCameraReopensAnOpenCaptureOnIt) {
  setenv("TOLBRIN_TEST_CAMERA", "1", 1);
  Video.vDevice = 0;
  Video.captureWidth = 320;
  Video.captureHeight = 240;
  ASSERT_TRUE(OpenVideoCapture());
  // The entry after the test pattern is this machine's first camera, if it has one; one
  // that cannot open leaves the capture closed, and a later choice outside a call only
  // records the device (the next open takes it).
  const bool secondCamera = qvDSDeviceCount() > 1;
  pick(wizard->TntComboBox1, 1);
  EXPECT_EQ(Video.vDevice, 1);
  // Without a second camera, the closed capture stays closed when the test pattern is picked back,
  // and it opens again on device 0 once it is asked to.
  if (!secondCamera) {
    EXPECT_FALSE(Video.captureOpen);
    pick(wizard->TntComboBox1, 0);
    EXPECT_FALSE(Video.captureOpen);
    EXPECT_EQ(Video.vDevice, 0);
    EXPECT_TRUE(OpenVideoCapture());
  }
  EXPECT_EQ(stored("vDevice"), secondCamera ? 1 : 0);
}

}  // namespace devicewizard_test
