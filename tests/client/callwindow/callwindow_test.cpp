// The call window's layout, what the video feature shows in it, its menus and its buttons
// outside a call.
#include "client/callwindow/callwindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "callwindowfixture.h"
#include "client/audio/audioreceiver.h"
#include "client/audio/callaudiowindow.h"
#include "client/calls/callsetup.h"
#include "client/callwindow/calltools.h"
#include "client/contacts/contacts.h"
#include "client/contacts/unreadflasher.h"
#include "client/roles/callcontrol.h"
#include "client/roles/messagewindows.h"
#include "client/roles/pendingmessages.h"
#include "client/seam/role.h"
#include "client/session/accountoptions.h"
#include "client/ui/menupainter.h"
#include "client/video/callvideowindow.h"
#include "client/video/videopanels.h"
#include "client/video/videoplayer.h"
#include "client/video/videostate.h"
#include "platform/theme/ownerdrawmenus.h"
#include "support/screenshots.h"

namespace callwindow_test {

class CallWindowTest : public CallWindowFixture {};

// Places, texts, ranges and checks of a freshly made call window, before any call.
TEST_F(CallWindowTest, LayoutAsDesigned) {
  TTntForm25& w = *TntForm25;
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("音频视频"));
  EXPECT_EQ(w.size(), QSize(497, 273));
  EXPECT_EQ(w.parentWidget(), nullptr);  // its own task-bar button
  const struct {
    QWidget* widget;
    QRect place;
  } places[] = {
      {w.LocalVideo, {0, 0, 176, 144}},   {w.RemoteVideo, {177, 0, 320, 240}},
      {w.TrackBar1, {3, 166, 18, 67}},    {w.TrackBar2, {25, 166, 18, 67}},
      {w.janTracker1, {78, 242, 92, 22}}, {w.ElLabel1, {208, 255, 129, 16}},
      {w.ElLabel2, {208, 240, 129, 16}},  {w.TntSpeedButton5, {139, 146, 38, 21}},
  };
  // Compares both position and size; a failure names the widget by its objectName.
  for (const auto& p : places) EXPECT_EQ(p.widget->geometry(), p.place) << p.widget->objectName();
  const struct {
    QWidget* widget;
    QPoint at;
  } corners[] = {
      {w.ElCheckBox1, {48, 145}},
      {w.ElCheckBox2, {48, 161}},
      {w.Image3, {4, 148}},
      {w.Image4, {401, 239}},
      {w.Label1, {410, 248}},
      {w.TntSpeedButton1, {340, 244}},
      {w.TntSpeedButton2, {364, 244}},
      {w.TntSpeedButton3, {388, 244}},
      {w.TntSpeedButton4, {436, 244}},
      {w.TntSpeedButton6, {472, 242}},
      {w.TntSpeedButton7, {177, 244}},
  };
  // For these, only the top-left corner is fixed.
  for (const auto& c : corners) EXPECT_EQ(c.widget->pos(), c.at) << c.widget->objectName();

  // Remote video, the voice indicator, the sharing mark and the whiteboard button start hidden.
  EXPECT_TRUE(w.RemoteVideo->isHidden());
  EXPECT_TRUE(w.Image3->isHidden());
  EXPECT_TRUE(w.Image4->isHidden());
  EXPECT_TRUE(w.TntSpeedButton4->isHidden());
  EXPECT_TRUE(w.ElCheckBox1->isChecked());
  EXPECT_TRUE(w.ElCheckBox2->isChecked());
  EXPECT_EQ(w.ElCheckBox1->text(), QString::fromUtf8("发送语音"));
  EXPECT_EQ(w.ElCheckBox2->text(), QString::fromUtf8("发送视频"));
  EXPECT_EQ(w.ElLabel2->text(), QStringLiteral("320 x 240"));
  EXPECT_EQ(w.Label1->text(), QStringLiteral("ALT+9"));
  EXPECT_EQ(w.TntSpeedButton7->toolTip(), QString::fromUtf8("结束视频聊天"));
  EXPECT_EQ(w.TntStaticText4->toolTip(), QString::fromUtf8("每秒接收视频帧数"));
  // The microphone and speaker bars share a range of 0..65535, start disabled and stand upright.
  for (QSlider* bar : {w.TrackBar1, w.TrackBar2}) {
    EXPECT_EQ(bar->maximum(), 65535);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
  }
  // The delay bar covers 0..2800 ms and starts at 0; the audio test shows it drives the receiver's
  // delay.
  EXPECT_EQ(w.janTracker1->maximum(), 2800);
  EXPECT_EQ(w.janTracker1->value(), 0);

  EXPECT_EQ(w.N1->text(), QString::fromUtf8("切换全屏方式   CTRL+R"));
  EXPECT_FALSE(w.N1->isEnabled());
  EXPECT_FALSE(w.N2->isVisible());
  const char* sizes[] = {"160x120", "176x144", "320x240", "352x288", "640x480"};
  // Only mode 2, 320x240, starts checked, matching the "320 x 240" size label.
  for (int mode = 0; mode < TTntForm25::kCaptureSizes; ++mode) {
    EXPECT_EQ(w.SizeItem(mode)->text(), QString::fromLatin1(sizes[mode]));
    EXPECT_EQ(w.SizeItem(mode)->isChecked(), mode == 2) << mode;
  }
}

// The video feature's role resolves to this window: its panels, labels and full-screen item are
// the window's own.
TEST_F(CallWindowTest, TheVideoFeatureShowsInTheCallWindow) {
  CallVideoWindow& video = Role<CallVideoWindow>::Get();
  EXPECT_EQ(video.RemoteVideo(), TntForm25->RemoteVideo);
  EXPECT_EQ(video.LocalVideo(), TntForm25->LocalVideo);
  video.SetSizeLabel(QStringLiteral("640 x 480"));
  EXPECT_EQ(TntForm25->ElLabel2->text(), QStringLiteral("640 x 480"));
  video.EnableFullScreenItem(true);
  EXPECT_TRUE(TntForm25->N1->isEnabled());
  video.ShowRemoteVideo();
  EXPECT_FALSE(TntForm25->RemoteVideo->isHidden());
  video.HideRemoteVideo();
  EXPECT_TRUE(TntForm25->RemoteVideo->isHidden());
  // The four numbers are split out of the statistics line. "81920 bps 15 fps / 40960 bps 14 fps"
  // gives 81920 and 40960 to TntStaticText1 and TntStaticText2, and 15 and 14 to TntStaticText3
  // and TntStaticText4.
  video.ShowStatistics(QStringLiteral("81920 bps 15 fps / 40960 bps 14 fps"));
  EXPECT_EQ(TntForm25->TntStaticText1->text(), QStringLiteral("81920"));
  EXPECT_EQ(TntForm25->TntStaticText2->text(), QStringLiteral("40960"));
  EXPECT_EQ(TntForm25->TntStaticText3->text(), QStringLiteral("15"));
  EXPECT_EQ(TntForm25->TntStaticText4->text(), QStringLiteral("14"));
}

// After the window is deleted, the role hands out parentless panels at the window's places. Label
// and full-screen settings are kept by TheVideoPanels instead.
TEST_F(CallWindowTest, OnceTheCallWindowIsGoneTheVideoShowsInStandInPanels) {
  CallVideoWindow& video = Role<CallVideoWindow>::Get();
  delete TntForm25.data();
  QWidget* remote = video.RemoteVideo();
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(remote->parent(), nullptr);
  EXPECT_EQ(remote->geometry(), TTntForm25::kRemoteVideoPlace);
  EXPECT_EQ(video.LocalVideo()->geometry(), TTntForm25::kLocalVideoPlace);
  video.SetSizeLabel(QStringLiteral("640 x 480"));
  video.EnableFullScreenItem(true);
  video.ShowStatistics(QStringLiteral("81920 bps 15 fps / 40960 bps 14 fps"));
  EXPECT_EQ(TheVideoPanels().SizeLabel(), QStringLiteral("640 x 480"));
  EXPECT_TRUE(TheVideoPanels().FullScreenItemEnabled());
}

// Each toggle of the send-video box is copied at once into Video.sendVideoChecked.
TEST_F(CallWindowTest, SendVideoBoxIsMirroredForTheCaptureThread) {
  TntForm25->ElCheckBox2->setChecked(false);
  EXPECT_FALSE(Video.sendVideoChecked);
  TntForm25->ElCheckBox2->setChecked(true);
  EXPECT_TRUE(Video.sendVideoChecked);
}

// Counts calls for both tool roles. The destructor resets both roles, so no later code reaches
// this object once it is gone.
class RecordingTools : public FileTools, public RemoteControlTool {
 public:
  int offers = 0, remotes = 0, closes = 0;
  void OfferFile() override { ++offers; }
  void RemoteControl() override { ++remotes; }
  void CloseTransferWindows() override { ++closes; }
  void Set() {
    Role<FileTools>::Set(this);
    Role<RemoteControlTool>::Set(this);
  }
  ~RecordingTools() override {
    Role<FileTools>::Reset();
    Role<RemoteControlTool>::Reset();
  }
};

TEST_F(CallWindowTest, ButtonsReachTheirFeatures) {
  RecordingTools tools;
  tools.Set();
  // TntSpeedButton2 reaches OfferFile and TntSpeedButton3 reaches RemoteControl.
  TntForm25->TntSpeedButton2->click();
  TntForm25->TntSpeedButton3->click();
  EXPECT_EQ(tools.offers, 1);
  EXPECT_EQ(tools.remotes, 1);
}

TEST_F(CallWindowTest, TheSharingMarkShowsBesideItsKeyAndTheButtonUnderItStillClicks) {
  RecordingTools tools;
  tools.Set();
  TTntForm25* w = TntForm25;
  w->show();
  const QRect mark = w->Image4->geometry();
  // The mark's area as drawn before the mark is shown, to compare against.
  const QImage hidden = w->grab().toImage().copy(mark);
  w->Image4->show();
  const QImage window = w->grab().toImage();
  // Saved for a person to look at; no check reads the file.
  window.save(ScreenshotFolder() + "/callwindow-sharing-mark.png");
  // The buttons' row, six times over, for the eye.
  window.copy(QRect(330, 232, 167, 40))
      .scaled(167 * 6, 40 * 6)
      .save(ScreenshotFolder() + "/callwindow-sharing-mark-zoomed.png");
  const QImage shown = window.copy(mark);
  // A picture of its own where the mark is, with the key that ends the sharing beside it.
  int changed = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) changed += shown.pixel(x, y) != hidden.pixel(x, y);
  // At least a third of the mark's pixels must differ from the hidden state.
  EXPECT_GE(changed, mark.width() * mark.height() / 3) << "see callwindow-sharing-mark.png";
  // Four or more colours rule out a flat fill.
  EXPECT_GE(DistinctColours(w->Image4->grab().toImage()), 4);
  EXPECT_TRUE(w->Label1->isVisible());
  EXPECT_EQ(w->Label1->text(), QStringLiteral("ALT+9"));
  // The remote-control button stops the sharing: a click where the mark covers it reaches it.
  const QPoint covered = (mark & w->TntSpeedButton3->geometry()).center();
  ASSERT_FALSE(covered.isNull());
  // The click uses window coordinates. One RemoteControl call shows it passed through the mark to
  // the button.
  QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, covered);
  EXPECT_EQ(tools.remotes, 1);
}

TEST_F(CallWindowTest, TheCallAudioUsesTheWindowsControls) {
  CallAudioWindow& audio = Role<CallAudioWindow>::Get();
  EXPECT_TRUE(audio.SendVoiceChecked());
  TntForm25->ElCheckBox1->setChecked(false);
  // The voice box is read live: unchecking it turns voice sending off at once.
  EXPECT_FALSE(audio.SendVoiceChecked());
  audio.ShowVoiceIndicator(true);
  EXPECT_FALSE(TntForm25->Image3->isHidden());
  audio.ShowVoiceIndicator(false);
  EXPECT_TRUE(TntForm25->Image3->isHidden());
  EXPECT_EQ(audio.MicrophoneTrackBar(), TntForm25->TrackBar1);
  EXPECT_EQ(audio.SpeakerTrackBar(), TntForm25->TrackBar2);
  // The delay bar sets the receiver's delay, within 0..2800 ms.
  TntForm25->janTracker1->setValue(300);
  // Setting the bar sets the receiver's delay in milliseconds, one for one.
  EXPECT_EQ(TheAudioReceiver().Delay(), 300);
  TntForm25->janTracker1->setValue(0);
  EXPECT_EQ(TheAudioReceiver().Delay(), 0);
  // Shown, the window's bar follows the receiver's delay (a call's start sets it to 50).
  TheAudioReceiver().StartCall();
  TntForm25->show();
  EXPECT_EQ(TntForm25->janTracker1->value(), 50);
}

TEST_F(CallWindowTest, EndButtonWithoutACallLeavesTheWindowOpen) {
  RecordingTools tools;
  tools.Set();
  TntForm25->show();
  // Outside a call the hang-up button neither hides the window nor closes the transfer windows.
  TntForm25->TntSpeedButton7->click();
  EXPECT_TRUE(TntForm25->isVisible());
  EXPECT_EQ(tools.closes, 0);
  // Its own close (the title bar's) hides it and closes the transfer windows.
  TntForm25->close();
  EXPECT_FALSE(TntForm25->isVisible());
  EXPECT_EQ(tools.closes, 1);
}

// Counts each request for the decoder's property page.
class CountingPlayer : public VideoPlayer {
 public:
  int pages = 0;
  int PropertyPage() override { return ++pages; }
};

TEST_F(CallWindowTest, RemoteVideoMenuShowsTheDecodersSettings) {
  CountingPlayer player;
  setVideoPlayer(&player);
  TntForm25->N2->trigger();
  EXPECT_EQ(player.pages, 1);
  // Clears the player so nothing keeps pointing at this stack object.
  setVideoPlayer(nullptr);
}

TEST_F(CallWindowTest, TheSizeMenuShowsTheSizeInUse) {
  // The size is changed without the menu; opening the popup must bring its checks in line with it.
  Video.senderMode = VideoSize160x120;  // set back or chosen elsewhere
  TntForm25->TntPopupMenu1->popup(QPoint(10, 10));
  EXPECT_TRUE(TntForm25->N160x1201->isChecked());
  EXPECT_FALSE(TntForm25->N320x2401->isChecked());
  // Closes the popup so it does not outlast the test.
  TntForm25->TntPopupMenu1->hide();
}

TEST_F(CallWindowTest, MenusAreDrawnByTheProgramsPainter) {
  InstallProgramMenuPainter();
  // Enabling N1 makes the program's painter draw an enabled item too.
  TntForm25->N1->setEnabled(true);
  for (QMenu* menu : {TntForm25->PopupMenu1, TntForm25->TntPopupMenu1}) {
    const int before = theme::DefaultPaintedMenuItems();
    menu->popup(QPoint(10, 10));
    // The grab below paints every item, so the menu must be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    menu->grab();
    // No rise in the count of items painted the default way means the program's painter drew each
    // one.
    EXPECT_EQ(theme::DefaultPaintedMenuItems(), before) << menu->objectName().toStdString();
    menu->hide();
  }
}

TEST_F(CallWindowTest, AnotherAccountStartsSendingBothAtTheFirstSize) {
  TntForm25->ElCheckBox1->setChecked(false);
  TntForm25->ElCheckBox2->setChecked(false);
  Video.senderMode = VideoSize640x480;
  TntForm25->N640x4801->setChecked(true);
  // Both boxes come back on, the capture copy follows, and the size goes back to 320x240 with
  // 640x480 unchecked.
  ResetOptions();
  EXPECT_TRUE(TntForm25->ElCheckBox1->isChecked());
  EXPECT_TRUE(TntForm25->ElCheckBox2->isChecked());
  EXPECT_TRUE(Video.sendVideoChecked);
  EXPECT_TRUE(TntForm25->N320x2401->isChecked());
  EXPECT_FALSE(TntForm25->N640x4801->isChecked());
  // Without a call window there is nothing to set back, and nothing breaks.
  delete TntForm25.data();
  ResetOptions();
}

// Stands in for the call, with a player count the test sets.
class PlayersInCall : public CallControl {
 public:
  int players = 0;
  int PeerPlayerCount() override { return players; }
};

class QueuedOf : public PendingMessages {
 public:
  int queued = 0;
  // Gives the same count for any number.
  int QueuedCount(std::int32_t) override { return queued; }
};

class OpenedWindows : public MessageWindows {
 public:
  std::vector<std::pair<std::int32_t, QString>> chats;
  std::vector<std::int32_t> shown;
  // Records each chat window asked for, with number and nickname.
  void OpenChatWindow(std::int32_t number, const QString& nickname, int) override {
    chats.emplace_back(number, nickname);
  }
  void ShowQueuedMessage(std::int32_t number) override { shown.push_back(number); }
};

// The message button talks to the call's peer: its oldest queued message when there is one,
// else a send window; outside a call (fewer than two players) it does nothing.
TEST_F(CallWindowTest, TheMessageButtonTalksToThePeerOfTheCall) {
  PlayersInCall call;
  QueuedOf pending;
  OpenedWindows windows;
  Role<CallControl>::Set(&call);
  Role<PendingMessages>::Set(&pending);
  Role<MessageWindows>::Set(&windows);
  CallSetup.currentPeer = 10002;
  CallSetup.nickname = QStringLiteral("Bee");
  struct Case {
    int players, queued;
    std::size_t chats, shown;
  };
  // Counts add up over the cases. With one player nothing opens. With two and nothing queued, a
  // chat window opens. With two and three queued, the queued message shows and no new chat window
  // opens.
  for (const Case c : {Case{1, 0, 0, 0}, Case{1, 2, 0, 0}, Case{2, 0, 1, 0}, Case{2, 3, 1, 1}}) {
    call.players = c.players;
    pending.queued = c.queued;
    TntForm25->TntSpeedButton1->click();
    EXPECT_EQ(windows.chats.size(), c.chats) << c.players << " players, " << c.queued;
    EXPECT_EQ(windows.shown.size(), c.shown) << c.players << " players, " << c.queued;
  }
  ASSERT_EQ(windows.chats.size(), 1u);
  EXPECT_EQ(windows.chats[0], std::make_pair(std::int32_t{10002}, QStringLiteral("Bee")));
  EXPECT_EQ(windows.shown, std::vector<std::int32_t>{10002});
  Role<MessageWindows>::Reset();
  Role<PendingMessages>::Reset();
  Role<CallControl>::Reset();
}

// Each flashing tick blinks the message button while the peer's messages wait, and leaves
// it shown once none do.
TEST_F(CallWindowTest, TheMessageButtonBlinksWhileThePeersMessagesWait) {
  PlayersInCall call;
  call.players = 2;
  QueuedOf pending;
  pending.queued = 1;
  Role<CallControl>::Set(&call);
  Role<PendingMessages>::Set(&pending);
  // The flasher is driven by hand: each RxTimerEvent7Timer call is one tick.
  UnreadFlasher flasher(Contacts());
  ASSERT_TRUE(TntForm25->MessagePictureShown());
  std::vector<bool> shown;
  for (int tick = 0; tick < 4; ++tick) {
    flasher.RxTimerEvent7Timer();
    shown.push_back(TntForm25->MessagePictureShown());
  }
  // With one message waiting, each tick flips the picture, starting from shown.
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
  flasher.RxTimerEvent7Timer();  // hidden again
  pending.queued = 0;
  // The fifth tick hid it; with nothing waiting, the next tick shows it again and leaves it shown.
  flasher.RxTimerEvent7Timer();
  EXPECT_TRUE(TntForm25->MessagePictureShown());
  Role<PendingMessages>::Reset();
  Role<CallControl>::Reset();
}

}  // namespace callwindow_test
