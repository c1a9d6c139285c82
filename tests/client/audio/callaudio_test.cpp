// The audio half of a call's start and end: the devices opened on the chosen indexes, the
// notices of a device that fails, the volume track bars that follow the devices' volumes.
#include <gtest/gtest.h>

#include <QSlider>

#include "client/audio/audioreceiver.h"
#include "client/audio/callaudio.h"
#include "client/callwindow/callwindow.h"
#include "client/l10n/language.h"
#include "client/seam/features.h"
#include "client/session/accountoptions.h"
#include "client/ui/notices.h"
#include "client/video/videostate.h"
#include "platform/media/fakewavedevices.h"

namespace callaudio_test {

using media::WaveError;

class CallAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    QStringList lines;
    for (int i = 0; i < 10; ++i) lines << QStringLiteral("line %1").arg(i);
    MessageTable.assign(lines);
    // The form holding the two volume track bars that the call audio enables and moves.
    TntForm25 = new TTntForm25;
  }
  void TearDown() override {
    // Ends the call audio first, while the form whose track bars it moves still exists.
    TheCallAudio().EndCallAudio();
    for (TTntForm22* n : OpenNotices()) delete n;
    delete TntForm25.data();
    MessageTable.assign({});
    ResetClientState();
  }
  // Each open notice as its two label texts joined by " | ", in the form the case tables expect.
  QStringList Notices() const {
    QStringList out;
    for (TTntForm22* n : OpenNotices()) out << n->TntLabel1->text() + " | " + n->TntLabel2->text();
    return out;
  }
  // Fake sound devices: the tests set their input and output names and failures, and read back
  // what each fake device opened and played.
  media::ScopedFakeSoundSystem sound;
};

TEST_F(CallAudioTest, BothDevicesOpenOnTheChosenIndexesWithTheirTrackBars) {
  sound.inputs = {QStringLiteral("M1"), QStringLiteral("M2")};
  sound.outputs = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  CurrentOptions.aInDevice = 1;
  CurrentOptions.aOutDevice = 2;
  TheCallAudio().StartCallAudio();
  EXPECT_TRUE(sound.waveIn->open);
  EXPECT_TRUE(sound.waveOut->open);
  EXPECT_EQ(sound.waveIn->device, 1);
  EXPECT_EQ(sound.waveOut->device, 2);
  EXPECT_TRUE(TntForm25->TrackBar1->isEnabled());
  EXPECT_TRUE(TntForm25->TrackBar2->isEnabled());
  EXPECT_TRUE(Notices().isEmpty());
  TheCallAudio().EndCallAudio();
  // Ending the call drops both devices, so both accessors turn null.
  EXPECT_EQ(TheCallAudio().WaveIn(), nullptr);
  EXPECT_EQ(TheCallAudio().WaveOut(), nullptr);
}

// The account's indexes are kept when within the devices there are and otherwise fall back: to the
// last device, or to 0 when none was chosen; with no inputs only the output opens. For example,
// input 1 with one microphone becomes 0, while output 2 among three stays 2; the stale value never
// survives.
TEST_F(CallAudioTest, TheAccountsChoiceIsTakenAtTheStartWithinTheDevicesThereAre) {
  struct Case {
    const char* what;
    QStringList inputs, outputs;
    int chosenIn, chosenOut;  // the account's options
    int stale;                // what the last device check left in use
    int wantIn, wantOut;      // -1: the device stays closed
  } cases[] = {
      {"chosen since the last check", {"M1", "M2"}, {"A", "B"}, 1, 1, 0, 1, 1},
      {"microphone gone since", {"M1"}, {"A", "B", "C"}, 1, 2, 1, 0, 2},
      {"more outputs than inputs", {"M1"}, {"A", "B", "C"}, 0, 2, 0, 0, 2},
      {"none chosen while there are some", {"M1"}, {"A"}, -1, -1, -1, 0, 0},
      {"speakers and no microphone", {}, {"A", "B"}, 0, 1, 0, -1, 1},
  };
  for (const Case& c : cases) {
    // Notices and fake devices are reset for each case, since Notices() lists every notice still
    // open.
    for (TTntForm22* n : OpenNotices()) delete n;
    sound.Prepare();
    sound.inputs = c.inputs;
    sound.outputs = c.outputs;
    CurrentOptions.aInDevice = c.chosenIn;
    CurrentOptions.aOutDevice = c.chosenOut;
    Video.aInDevice = Video.aOutDevice = c.stale;
    TheCallAudio().StartCallAudio();
    EXPECT_EQ(Video.aInDevice, c.wantIn) << c.what;
    EXPECT_EQ(Video.aOutDevice, c.wantOut) << c.what;
    EXPECT_EQ(sound.waveOut->device, c.wantOut) << c.what;
    EXPECT_TRUE(sound.waveOut->open) << c.what;
    if (c.wantIn >= 0) {
      EXPECT_EQ(sound.waveIn->device, c.wantIn) << c.what;
      EXPECT_TRUE(sound.waveIn->open) << c.what;
    }
    TheCallAudio().EndCallAudio();
  }
}

// A failing device leaves one notice and a disabled track bar while the other direction opens. The
// texts depend on direction and code: output Allocated shows entries 6 and 3, output format 4 and
// 5, input format 7 and 3; other codes show the error's own message, and non-device failures show
// entry 4 with the fake's text.
TEST_F(CallAudioTest, ADeviceThatFailsIsReportedAndTheCallGoesOnWithoutIt) {
  struct Case {
    const char* what;
    bool output;
    int code;  // 0: not a device error
    QString notice;
  } cases[] = {
      {"output allocated", true, WaveError::Allocated, "line 6 | line 3"},
      {"output format", true, WaveError::FormatUnsupported, "line 4 | line 5"},
      {"output other code", true, WaveError::NoServer, "line 6 | no server"},
      {"output other failure", true, 0, "line 4 | output broke"},
      {"input format", false, WaveError::FormatUnsupported, "line 7 | line 3"},
      {"input other code", false, WaveError::Allocated, "line 7 | busy"},
      {"input other failure", false, 0, "line 4 | input broke"},
  };
  for (const Case& c : cases) {
    for (TTntForm22* n : OpenNotices()) delete n;
    sound.Prepare();
    // The message only matters where a notice shows it, as for output NoServer and input
    // Allocated.
    const char* message = c.code == WaveError::NoServer ? "no server" : "busy";
    if (c.output) {
      if (c.code) sound.waveOut->failOpen = WaveError(c.code, message);
      sound.waveOut->throwOther = c.code == 0;
    } else {
      if (c.code) sound.waveIn->failOpen = WaveError(c.code, message);
      sound.waveIn->throwOther = c.code == 0;
    }
    TheCallAudio().StartCallAudio();
    EXPECT_EQ(Notices(), QStringList{c.notice}) << c.what;
    // TrackBar2 goes with the output and TrackBar1 with the input.
    QSlider* failed = c.output ? TntForm25->TrackBar2 : TntForm25->TrackBar1;
    QSlider* other = c.output ? TntForm25->TrackBar1 : TntForm25->TrackBar2;
    EXPECT_FALSE(failed->isEnabled()) << c.what;
    EXPECT_TRUE(other->isEnabled()) << c.what;
    // The other direction works.
    EXPECT_EQ(c.output ? sound.waveIn->open : sound.waveOut->open, true) << c.what;
    TheCallAudio().EndCallAudio();
  }
}

// Track bars run 0 to 65535 with volume = 65535 - value: the speaker's starting 40000 shows as
// 25535, an outside change to 10000 shows as 55535, mic bar 5 sets 65530 and speaker bar 65535
// sets 0. The output mixer is made first, then the input one.
TEST_F(CallAudioTest, TrackBarsShowTheVolumeUpsideDownAndSetIt) {
  TheCallAudio().StartCallAudio();
  ASSERT_EQ(sound.mixers.size(), 2);
  media::FakeMixer* speaker = sound.mixers[0];
  media::FakeMixer* mic = sound.mixers[1];
  EXPECT_EQ(speaker->kind, media::Mixer::Kind::Output);
  EXPECT_EQ(mic->kind, media::Mixer::Kind::Input);
  EXPECT_EQ(TntForm25->TrackBar2->maximum(), 65535);
  EXPECT_EQ(TntForm25->TrackBar2->value(), 65535 - 40000);
  speaker->ChangeFromOutside(10000);
  EXPECT_EQ(TntForm25->TrackBar2->value(), 55535);
  EXPECT_EQ(speaker->volume, 10000);  // showing it did not set it back
  TheCallAudio().TrackBar1ChangedValue(5);
  EXPECT_EQ(mic->volume, 65530);
  TheCallAudio().TrackBar2ChangedValue(65535);
  EXPECT_EQ(speaker->volume, 0);
}

// Without a volume both bars end up disabled even though they were enabled before, and a bar
// change leaves the fake's starting 40000 alone.
TEST_F(CallAudioTest, ADeviceWithoutAVolumeLeavesItsTrackBarDisabled) {
  sound.mixersHaveVolume = false;
  TntForm25->TrackBar1->setEnabled(true);
  TntForm25->TrackBar2->setEnabled(true);
  TheCallAudio().StartCallAudio();
  EXPECT_TRUE(sound.waveIn->open);
  EXPECT_TRUE(sound.waveOut->open);
  EXPECT_FALSE(TntForm25->TrackBar1->isEnabled());
  EXPECT_FALSE(TntForm25->TrackBar2->isEnabled());
  TheCallAudio().TrackBar2ChangedValue(0);  // nothing to set
  EXPECT_EQ(sound.mixers[0]->volume, 40000);
}

// The receiver's own EndCall does not stop a frame received while call audio is up from being
// played once; only after EndCallAudio do later frames leave fill and queue at zero.
TEST_F(CallAudioTest, ReceivedSpeechReachesTheOutputOnlyDuringTheCall) {
  TheCallAudio().StartCallAudio();
  TheAudioReceiver().janTracker1ChangedValue(0);
  TheAudioReceiver().EndCall();
  const std::vector<char> frame(10, 0);
  TheAudioReceiver().PeerAudioReceived(frame.data(), 10);
  EXPECT_EQ(sound.waveOut->played.size(), 1);
  TheCallAudio().EndCallAudio();
  // The output is gone with the call: nothing is decoded or counted for it.
  TheAudioReceiver().PeerAudioReceived(frame.data(), 10);
  EXPECT_EQ(TheAudioReceiver().Fill(), 0);
  EXPECT_EQ(TheAudioReceiver().BlocksQueued(), 0);
}

}  // namespace callaudio_test
