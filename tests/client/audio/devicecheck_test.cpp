// The device check: indexes kept within the devices there are, inputs and outputs counted
// apart, and the device frame sent when the presence of a microphone or a camera changed.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "client/audio/devicecheck.h"
#include "client/seam/features.h"
#include "client/seam/serverframe.h"
#include "client/session/accountoptions.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/video/videostate.h"
#include "platform/media/fakewavedevices.h"

namespace devicecheck_test {

// Stands in for the device wizard, keeping the camera, input and output texts of its last Show.
struct Wizard : DeviceWizard {
  QStringList shown;
  void Show(const QString& v, const QString& in, const QString& out) override {
    shown = {v, in, out};
  }
};

// True when /dev has video entries; such cameras would still count after the test camera is
// removed.
bool RealCameras() {
  return !QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty();
}

class DeviceCheckTest : public ::testing::Test {
 protected:
  // Starts logged in with a loaded account, microphone and camera marked present, and
  // TOLBRIN_TEST_CAMERA set, which the checks count as a camera.
  void SetUp() override {
    ResetClientState();
    // Device frames are built with BuildServerFrame and collected in sent instead of going out;
    // returning true reports the send as done.
    SetDeviceFrameSender([this](std::uint8_t code, const QByteArray& body) {
      sent.append(BuildServerFrame(code, body));
      return true;
    });
    Role<DeviceWizard>::Set(&wizard);
    Session.accountLoaded = true;
    Session.state = SessionLoggedIn;
    AudioInputPresent = true;
    VideoDevicePresent = true;
    setenv("TOLBRIN_TEST_CAMERA", "1", 1);
  }
  void TearDown() override {
    unsetenv("TOLBRIN_TEST_CAMERA");
    ResetClientState();
  }
  media::ScopedFakeSoundSystem sound;
  Wizard wizard;
  QList<QByteArray> sent;
};

TEST(FrameDeviceState, BitZeroIsTheMicrophoneBitOneTheCamera) {
  EXPECT_EQ(FrameDeviceState(false, false), QByteArray(1, '\0'));
  EXPECT_EQ(FrameDeviceState(true, false), QByteArray(1, '\1'));
  EXPECT_EQ(FrameDeviceState(false, true), QByteArray(1, '\2'));
  EXPECT_EQ(FrameDeviceState(true, true), QByteArray(1, '\3'));
}

// Without a loaded account the check does nothing: the microphone flag stays true with no inputs,
// no frame goes, and the wizard stays hidden although asked for.
TEST_F(DeviceCheckTest, NothingHappensWithoutALoadedAccount) {
  Session.accountLoaded = false;
  sound.inputs.clear();
  CheckMediaDevices(true);
  EXPECT_TRUE(sent.isEmpty());
  EXPECT_TRUE(AudioInputPresent);
  EXPECT_TRUE(wizard.shown.isEmpty());
}

TEST_F(DeviceCheckTest, TheLastCameraGoneClearsTheDeviceAndTellsTheServer) {
  if (RealCameras()) GTEST_SKIP() << "this machine has cameras of its own";
  // The first check finds what SetUp marked present, so no frame; removing the test camera sets
  // vDevice to -1 and sends one frame, and its return gives index 0 and another frame.
  CheckMediaDevices(false);
  EXPECT_TRUE(sent.isEmpty());  // nothing changed
  unsetenv("TOLBRIN_TEST_CAMERA");
  CheckMediaDevices(false);
  EXPECT_EQ(Video.vDevice, -1);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0], QByteArray::fromHex("06010001"));
  EXPECT_FALSE(VideoDevicePresent);
  // It comes back: the index becomes 0 again.
  setenv("TOLBRIN_TEST_CAMERA", "1", 1);
  CheckMediaDevices(false);
  EXPECT_EQ(Video.vDevice, 0);
  EXPECT_EQ(sent.back(), QByteArray::fromHex("06010003"));
}

// Inputs and outputs are clamped each against their own count: an index past the end becomes the
// last device, -1 with devices becomes 0, no devices give -1. So output 2 with one output becomes
// 0 while input 2 among three stays 2.
TEST_F(DeviceCheckTest, OutputsAreCountedApartFromInputs) {
  struct Case {
    const char* what;
    QStringList inputs, outputs;
    int aIn, aOut;  // chosen before
    int wantIn, wantOut;
  } cases[] = {
      {"speakers and no microphone", {}, {"Speakers"}, 0, 0, -1, 0},
      {"one microphone, three outputs", {"Mic"}, {"A", "B", "C"}, 0, 2, 0, 2},
      {"output index past the outputs", {"M1", "M2", "M3"}, {"A"}, 2, 2, 2, 0},
      {"none chosen while there are some", {"Mic"}, {"A"}, -1, -1, 0, 0},
      {"nothing at all", {}, {}, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    sound.inputs = c.inputs;
    sound.outputs = c.outputs;
    CurrentOptions.aInDevice = c.aIn;
    CurrentOptions.aOutDevice = c.aOut;
    CheckMediaDevices(false);
    EXPECT_EQ(Video.aInDevice, c.wantIn) << c.what;
    EXPECT_EQ(Video.aOutDevice, c.wantOut) << c.what;
    // The microphone flag follows whether an input index was found.
    EXPECT_EQ(AudioInputPresent, c.wantIn != -1) << c.what;
  }
}

// Only Video's working indexes move; CurrentOptions keeps 1 and 2, so the choice applies again
// once the devices return. With one fewer of each, input 1 falls to 0 and output 2 to 1.
TEST_F(DeviceCheckTest, TheAccountsChoiceHoldsWhileItsDeviceIsAwayAndCountsAgainOnceBack) {
  sound.inputs = {QStringLiteral("M1"), QStringLiteral("M2")};
  sound.outputs = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  CurrentOptions.aInDevice = 1;
  CurrentOptions.aOutDevice = 2;
  CheckMediaDevices(false);
  EXPECT_EQ(Video.aInDevice, 1);
  EXPECT_EQ(Video.aOutDevice, 2);
  sound.inputs.removeLast();
  sound.outputs.removeLast();
  CheckMediaDevices(false);
  EXPECT_EQ(Video.aInDevice, 0);
  EXPECT_EQ(Video.aOutDevice, 1);
  EXPECT_EQ(CurrentOptions.aInDevice, 1);
  EXPECT_EQ(CurrentOptions.aOutDevice, 2);
  sound.inputs << QStringLiteral("M2");
  sound.outputs << QStringLiteral("C");
  CheckMediaDevices(false);
  EXPECT_EQ(Video.aInDevice, 1);
  EXPECT_EQ(Video.aOutDevice, 2);
}

TEST_F(DeviceCheckTest, TheFrameGoesOnlyWhileLoggedIn) {
  // Connected but not logged in: the flag is still updated, but no frame is sent.
  Session.state = SessionConnected;
  sound.inputs.clear();
  CheckMediaDevices(false);
  EXPECT_FALSE(AudioInputPresent);
  EXPECT_TRUE(sent.isEmpty());
}

TEST_F(DeviceCheckTest, TheWizardShowsTheChosenNamesAndEmptyTextsWhereThereIsNone) {
  sound.inputs.clear();
  sound.outputs.clear();
  // With neither inputs nor outputs the wizard gets empty texts for both, while the camera text is
  // the test camera's name.
  CheckMediaDevices(true);
  ASSERT_EQ(wizard.shown.size(), 3);
  EXPECT_FALSE(wizard.shown[0].isEmpty());  // the test camera
  EXPECT_EQ(wizard.shown[1], QString());
  EXPECT_EQ(wizard.shown[2], QString());
  sound.inputs = {QStringLiteral("Mic A"), QStringLiteral("Mic B")};
  sound.outputs = {QStringLiteral("Out A")};
  CurrentOptions.aInDevice = 1;
  // The input text follows aInDevice 1, and the output text is the only output's name.
  CheckMediaDevices(true);
  EXPECT_EQ(wizard.shown[1], QStringLiteral("Mic B"));
  EXPECT_EQ(wizard.shown[2], QStringLiteral("Out A"));
}

}  // namespace devicecheck_test
