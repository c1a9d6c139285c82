#include "client/callwindow/callwindow.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include "client/audio/audioreceiver.h"
#include "client/audio/callaudio.h"
#include "client/calls/callsetup.h"
#include "client/calls/peersession.h"
#include "client/callwindow/callpictures.h"
#include "client/callwindow/calltools.h"
#include "client/callwindow/captureresolution.h"
#include "client/callwindow/localvideomenu.h"
#include "client/roles/callcontrol.h"
#include "client/roles/fullscreenvideo.h"
#include "client/roles/messagewindows.h"
#include "client/roles/pendingmessages.h"
#include "client/seam/role.h"
#include "client/store/appstate.h"
#include "client/ui/menupainter.h"
#include "client/video/videopanels.h"
#include "client/video/videoplayer.h"
#include "client/video/videosender.h"
#include "client/video/videostate.h"

QPointer<TTntForm25> TntForm25;

namespace callwindow_cpp {

QLabel* panelText(QWidget* parent, const char* name, const char* cls, QRect place,
                  const char* text = "") {
  auto* l = vcl::named(new QLabel(QString::fromUtf8(text), parent), name, cls);
  l->setGeometry(place);
  return l;
}

QToolButton* speedButton(QWidget* parent, const char* name, QPoint at, const char* hint) {
  auto* b = vcl::named(new QToolButton(parent), name, "TTntSpeedButton");
  b->setGeometry(QRect(at, QSize(23, 22)));
  b->setToolTip(QString::fromUtf8(hint));
  b->setAutoRaise(true);
  return b;
}

QAction* menuItem(QMenu* menu, const char* name, const char* caption) {
  auto* a = vcl::named(menu->addAction(QString::fromUtf8(caption)), name, "TTntMenuItem");
  return a;
}

}  // namespace callwindow_cpp

using namespace callwindow_cpp;

TTntForm25::TTntForm25(QWidget* parent) : TTntForm(QStringLiteral("TntForm25"), parent) {
  setWindowTitle(QString::fromUtf8("音频视频"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(497, 273);
  createVideo();
  createControls();
  createButtons();
  createMenus();
  TntFormCreate();
  // The call's video shows in this window's panels and labels from now on.
  TheVideoPanels().ShowIn({this, RemoteVideo, LocalVideo, ElLabel2, N1, TntStaticText1,
                           TntStaticText3, TntStaticText2, TntStaticText4});
}

void TTntForm25::createVideo() {
  // Plain (not native) widgets: the player and the capture preview paint into them, and they
  // move between this window and the full-screen window without losing what they show.
  auto panel = [this](const char* name, QRect place) {
    auto* p = vcl::named(new QWidget(this), name, "TQvPanel");
    p->setAttribute(Qt::WA_NativeWindow, false);
    p->setAutoFillBackground(true);
    QPalette black = p->palette();
    black.setColor(QPalette::Window, Qt::black);
    p->setPalette(black);
    p->setGeometry(place);
    return p;
  };
  LocalVideo = panel("LocalVideo", kLocalVideoPlace);
  RemoteVideo = panel("RemoteVideo", kRemoteVideoPlace);
  RemoteVideo->hide();  // until the first key frame
}

void TTntForm25::createControls() {
  ElCheckBox1 =
      vcl::named(new QCheckBox(QString::fromUtf8("发送语音"), this), "ElCheckBox1", "TElCheckBox");
  ElCheckBox1->setGeometry(48, 145, 90, 16);
  ElCheckBox1->setChecked(true);
  ElCheckBox2 =
      vcl::named(new QCheckBox(QString::fromUtf8("发送视频"), this), "ElCheckBox2", "TElCheckBox");
  ElCheckBox2->setGeometry(48, 161, 90, 16);
  ElCheckBox2->setChecked(true);
  // The capture thread reads the box's state without touching the widget.
  connect(ElCheckBox2, &QCheckBox::toggled, this, [](bool on) { TheVideoSender().SetSending(on); });
  Image3 = panelText(this, "Image3", "TImage", QRect(4, 148, 16, 16));
  Image3->hide();
  // The mark of the own screen being shared: in front of the buttons it touches, whose clicks
  // it lets through (the remote-control button stops the sharing).
  Image4 =
      panelText(this, "Image4", "TImage", QRect(QPoint(401, 239), callpictures::kSharingMarkSize));
  Image4->setPixmap(callpictures::SharingMark());
  Image4->setAttribute(Qt::WA_TransparentForMouseEvents);
  Image4->hide();

  auto bar = [this](const char* name, QRect place, Qt::Orientation o, int max, const char* cls) {
    auto* s = vcl::named(new QSlider(o, this), name, cls);
    s->setGeometry(place);
    s->setRange(0, max);
    return s;
  };
  TrackBar1 = bar("TrackBar1", QRect(3, 166, 18, 67), Qt::Vertical, 65535, "TTrackBar");
  TrackBar2 = bar("TrackBar2", QRect(25, 166, 18, 67), Qt::Vertical, 65535, "TTrackBar");
  TrackBar1->setEnabled(false);
  TrackBar2->setEnabled(false);
  janTracker1 = bar("janTracker1", QRect(78, 242, 92, 22), Qt::Horizontal, 2800, "TjanTracker");
  // The delay bar's label sits beside it, below the volume bars: above it the label would
  // cover the frame figures' row. A long translation takes two lines.
  QLabel* delay = panelText(this, "TntLabel1", "TTntLabel", QRect(0, 236, 76, 30), "声音延迟");
  delay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  delay->setWordWrap(true);
  connect(janTracker1, &QSlider::valueChanged, this, &TTntForm25::janTracker1ChangedValue);
  connect(TrackBar1, &QSlider::valueChanged, this, &TTntForm25::TrackBar1ChangedValue);
  connect(TrackBar2, &QSlider::valueChanged, this, &TTntForm25::TrackBar2ChangedValue);

  panelText(this, "TntLabel2", "TTntLabel", QRect(146, 200, 28, 16), "BPS");
  panelText(this, "TntLabel3", "TTntLabel", QRect(146, 216, 28, 16), "FPS");
  panelText(this, "TntLabel4", "TTntLabel", QRect(48, 184, 48, 14), "发送");
  panelText(this, "TntLabel5", "TTntLabel", QRect(97, 184, 48, 14), "接收");
  auto figure = [this](const char* name, QRect place, const char* hint) {
    QLabel* l = panelText(this, name, "TTntStaticText", place, "0");
    l->setToolTip(QString::fromUtf8(hint));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
  };
  TntStaticText1 = figure("TntStaticText1", QRect(48, 200, 48, 16), "每秒发送比特数");
  TntStaticText2 = figure("TntStaticText2", QRect(97, 200, 48, 16), "每秒接收比特数");
  TntStaticText3 = figure("TntStaticText3", QRect(48, 216, 48, 16), "每秒发送视频帧数");
  TntStaticText4 = figure("TntStaticText4", QRect(97, 216, 48, 16), "每秒接收视频帧数");

  // The peer and the video size: texts of the program's own, which no language changes.
  ElLabel1 = panelText(this, "ElLabel1", "TPanel", QRect(208, 255, 129, 16));
  ElLabel2 = panelText(this, "ElLabel2", "TPanel", QRect(208, 240, 129, 16), "320 x 240");
  Label1 = panelText(this, "Label1", "TTntLabel", QRect(410, 248, 40, 14), "ALT+9");

  // Over the own preview, so that the window keeps its size and every control its place.
  auto status = [this](QLabel* l) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    l->setAutoFillBackground(true);
    l->hide();
    return l;
  };
  TntLabel6 = status(panelText(this, "TntLabel6", "TTntLabel", QRect(0, 128, 80, 16), "安全码"));
  TntLabel6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  TntLabel6->setToolTip(QString::fromUtf8("与对方互读安全码：两边相同，通话中间就没有他人。"));
  ElLabel3 = status(panelText(this, "ElLabel3", "TPanel", QRect(80, 128, 96, 16)));
  ElLabel3->setToolTip(TntLabel6->toolTip());
  QFont code = ElLabel3->font();
  code.setBold(true);
  code.setStyleHint(QFont::Monospace);
  ElLabel3->setFont(code);
}

void TTntForm25::ShowSecurityCode(const QString& code) {
  ElLabel3->setText(QStringLiteral(" ") + code);
  TntLabel6->setVisible(!code.isEmpty());
  ElLabel3->setVisible(!code.isEmpty());
}

void TTntForm25::createButtons() {
  TntSpeedButton1 = speedButton(this, "TntSpeedButton1", {340, 244}, "收发消息");
  TntSpeedButton2 = speedButton(this, "TntSpeedButton2", {364, 244}, "传送文件");
  TntSpeedButton3 = speedButton(this, "TntSpeedButton3", {388, 244}, "远程辅助");
  TntSpeedButton4 = speedButton(this, "TntSpeedButton4", {436, 244}, "共享白板");
  TntSpeedButton4->hide();
  TntSpeedButton5 = speedButton(this, "TntSpeedButton5", {139, 146}, "本地视频");
  TntSpeedButton5->resize(38, 21);
  TntSpeedButton6 = speedButton(this, "TntSpeedButton6", {472, 242}, "远端视频");
  TntSpeedButton7 = speedButton(this, "TntSpeedButton7", {177, 244}, "结束视频聊天");
  // Every button shows what it does; the hang-up stands out, red and larger than the rest.
  TntSpeedButton2->setIcon(callpictures::FileOffer());
  TntSpeedButton3->setIcon(callpictures::RemoteAssistance());
  TntSpeedButton4->setIcon(callpictures::Whiteboard());
  TntSpeedButton5->setIcon(callpictures::LocalVideoMenu());
  TntSpeedButton5->setIconSize(QSize(28, 16));
  TntSpeedButton6->setIcon(callpictures::RemoteVideoMenu());
  TntSpeedButton7->setIcon(callpictures::HangUp());
  TntSpeedButton7->setIconSize(callpictures::kHangUpSize);
  Image4->raise();
  ShowMessagePicture(true);
  connect(TntSpeedButton1, &QToolButton::clicked, this, &TTntForm25::TntSpedButton1Click);
  connect(TntSpeedButton2, &QToolButton::clicked, this, &TTntForm25::TntSpeedButton2Click);
  connect(TntSpeedButton3, &QToolButton::clicked, this, &TTntForm25::TntSpeedButton3Click);
  connect(TntSpeedButton4, &QToolButton::clicked, this, &TTntForm25::TntSpeedButton4Click);
  connect(TntSpeedButton7, &QToolButton::clicked, this, &TTntForm25::TntSpeedButton7Click);
  // The arrow of the local-video button opens the size menu; the button itself and the
  // remote-video button open their menus when clicked (the left button's release).
  TntSpeedButton5->installEventFilter(this);
  connect(TntSpeedButton5, &QToolButton::clicked, this,
          [this] { TntSpeedButton5MouseUp(Qt::LeftButton, clickPoint(TntSpeedButton5)); });
  connect(TntSpeedButton6, &QToolButton::clicked, this,
          [this] { TntSpeedButton6MouseUp(Qt::LeftButton, clickPoint(TntSpeedButton6)); });
}

void TTntForm25::createMenus() {
  PopupMenu1 = vcl::named(new QMenu(this), "PopupMenu1", "TPopupMenu");
  N1 = menuItem(PopupMenu1, "N1", "切换全屏方式   CTRL+R");
  N1->setEnabled(false);  // until the first key frame
  N2 = menuItem(PopupMenu1, "N2", "视频设置");
  N2->setVisible(false);
  SetMenuImages(PopupMenu1, &callpictures::MenuImages());
  SetImageIndex(N1, callpictures::kFullScreen);
  SetImageIndex(N2, callpictures::kVideoSettings);
  connect(N1, &QAction::triggered, this, &TTntForm25::N1Click);
  connect(N2, &QAction::triggered, this, &TTntForm25::N2Click);

  TntPopupMenu1 = vcl::named(new QMenu(this), "TntPopupMenu1", "TTntPopupMenu");
  N160x1201 = menuItem(TntPopupMenu1, "N160x1201", "160x120");
  N176x1441 = menuItem(TntPopupMenu1, "N176x1441", "176x144");
  N320x2401 = menuItem(TntPopupMenu1, "N320x2401", "320x240");
  N352x2881 = menuItem(TntPopupMenu1, "N352x2881", "352x288");
  N640x4801 = menuItem(TntPopupMenu1, "N640x4801", "640x480");
  // One size is checked at a time, and choosing the checked one keeps it checked.
  auto* sizes = new QActionGroup(TntPopupMenu1);
  sizes->setExclusive(true);
  SetMenuImages(TntPopupMenu1, &callpictures::MenuImages());
  for (int mode = 0; mode < kCaptureSizes; ++mode) {
    QAction* item = SizeItem(mode);
    SetImageIndex(item, callpictures::kFirstCaptureSize + mode);
    item->setCheckable(true);
    sizes->addAction(item);
    connect(item, &QAction::triggered, this, [mode] { SetCaptureResolution(mode); });
  }
  N320x2401->setChecked(true);
  // The size in use may have been set back since (another account): the menu shows it.
  connect(TntPopupMenu1, &QMenu::aboutToShow, this, [this] {
    if (QAction* item = SizeItem(Video.senderMode)) item->setChecked(true);
  });
}

void TTntForm25::ShowMessagePicture(bool shown) {
  static const QIcon picture = callpictures::Message();
  TntSpeedButton1->setIcon(shown ? picture : QIcon());
}

bool TTntForm25::MessagePictureShown() const {
  return !TntSpeedButton1->icon().isNull();
}

QAction* TTntForm25::SizeItem(int mode) const {
  switch (mode) {
    case 0:
      return N160x1201;
    case 1:
      return N176x1441;
    case 2:
      return N320x2401;
    case 3:
      return N352x2881;
    case 4:
      return N640x4801;
    default:
      return nullptr;
  }
}

namespace callwindow_cpp {
// The window asks the call feature, not its session, how many are in the call.
int CallPlayers() {
  return Role<CallControl>::Get().PeerPlayerCount();
}
}  // namespace callwindow_cpp
using callwindow_cpp::CallPlayers;

void TTntForm25::TntFormCreate() {
  // Both menus are measured and drawn by the program's menu painter, which every menu of the
  // program has unless it is given its own: nothing to set here.
  const QSignalBlocker quiet(janTracker1);
  janTracker1->setValue(0);
}

void TTntForm25::closeEvent(QCloseEvent* event) {
  Role<FileTools>::Get().CloseTransferWindows();
  if (CallPlayers() > 0 && !Quitting) ClosePeerSession(false);
  // The call's end (the players going) hides the window and puts the media away.
  event->accept();
}

void TTntForm25::showEvent(QShowEvent* event) {
  if (CallPlayers() >= 2) {
    ElLabel1->setText(QStringLiteral("%1 %2").arg(CallSetup.currentPeer).arg(CallSetup.nickname));
    const auto channel = CurrentPeerChannel();
    ShowSecurityCode(channel ? channel->AuthString() : QString());
  }
  // The call's start sets the delay back; the bar shows it without setting it again.
  const QSignalBlocker quiet(janTracker1);
  janTracker1->setValue(TheAudioReceiver().Delay());
  TTntForm::showEvent(event);
}

void TTntForm25::TntSpeedButton7Click() {
  if (CallPlayers() > 0) close();
}

void TTntForm25::TntSpedButton1Click() {
  if (CallPlayers() < 2) return;
  const std::int32_t peer = CallSetup.currentPeer;
  if (Role<PendingMessages>::Get().QueuedCount(peer) > 0)
    Role<MessageWindows>::Get().ShowQueuedMessage(peer);
  else
    Role<MessageWindows>::Get().OpenChatWindow(peer, CallSetup.nickname, 0);
}

void TTntForm25::TntSpeedButton2Click() {
  Role<FileTools>::Get().OfferFile();
}

void TTntForm25::TntSpeedButton3Click() {
  Role<RemoteControlTool>::Get().RemoteControl();
}

void TTntForm25::TntSpeedButton5MouseUp(Qt::MouseButton button, QPoint at) {
  if (button != Qt::LeftButton) return;
  if (QMenu* menu = LocalVideoMenu()) menu->popup(TntSpeedButton5->mapToGlobal(at));
}

void TTntForm25::TntSpeedButton5ArrowClick() {
  TntPopupMenu1->popup(QCursor::pos());
}

void TTntForm25::TntSpeedButton6MouseUp(Qt::MouseButton button, QPoint at) {
  if (button != Qt::LeftButton) return;
  PopupMenu1->popup(TntSpeedButton6->mapToGlobal(at));
}

void TTntForm25::N1Click() {
  Role<FullScreenVideo>::Get().ToggleRemoteFullScreen();
}

void TTntForm25::N2Click() {
  videoPlayer().PropertyPage();
}

void TTntForm25::TrackBar1ChangedValue(int position) {
  TheCallAudio().TrackBar1ChangedValue(position);
}

void TTntForm25::TrackBar2ChangedValue(int position) {
  TheCallAudio().TrackBar2ChangedValue(position);
}

void TTntForm25::janTracker1ChangedValue(int position) {
  TheAudioReceiver().janTracker1ChangedValue(position);
}

bool TTntForm25::eventFilter(QObject* watched, QEvent* event) {
  // The local-video button's arrow is the strip at its right edge: a left click there opens
  // the size menu instead of the button's own.
  if (watched == TntSpeedButton5 && event->type() == QEvent::MouseButtonRelease) {
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() == Qt::LeftButton && e->position().x() >= TntSpeedButton5->width() - 12 &&
        TntSpeedButton5->rect().contains(e->position().toPoint())) {
      TntSpeedButton5->setDown(false);
      TntSpeedButton5ArrowClick();
      return true;
    }
  }
  return TTntForm::eventFilter(watched, event);
}

QPoint TTntForm25::clickPoint(const QWidget* button) {
  // Where the cursor is on the button; its middle when the click came from elsewhere (the
  // keyboard).
  const QPoint at = button->mapFromGlobal(QCursor::pos());
  return button->rect().contains(at) ? at : button->rect().center();
}
