#pragma once
// The call window, created at start-up and kept for the whole run: the own camera's preview
// and the peer's video, the send switches, the volumes and the audio delay, the last second's
// figures and the call's buttons. It is shown by a call's start (or the main menu) and hidden
// at its end; the media work behind its controls belongs to the video and audio features.
#include <QPointer>

#include "client/video/videopanels.h"
#include "platform/vcl/form.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QSlider;
class QToolButton;

class TTntForm25 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TTntForm25(QWidget* parent = nullptr);

  // Where the video panels sit while they are in this window.
  static constexpr QRect kLocalVideoPlace = VideoPanels::kLocalVideoPlace;
  static constexpr QRect kRemoteVideoPlace = VideoPanels::kRemoteVideoPlace;
  // The capture sizes of the size menu, by mode (0..4).
  static constexpr int kCaptureSizes = 5;

  // The panels live in this window or, while full screen, in the full-screen window.
  QPointer<QWidget> LocalVideo;
  QPointer<QWidget> RemoteVideo;
  QCheckBox* ElCheckBox1 = nullptr;  // "发送语音"
  QCheckBox* ElCheckBox2 = nullptr;  // "发送视频"
  QLabel* Image3 = nullptr;          // voice indicator
  QLabel* Image4 = nullptr;          // screen-sharing indicator
  QSlider* TrackBar1 = nullptr;      // microphone volume
  QSlider* TrackBar2 = nullptr;      // speaker volume
  QSlider* janTracker1 = nullptr;    // audio delay in ms
  QLabel* TntStaticText1 = nullptr;  // bits sent per second
  QLabel* TntStaticText2 = nullptr;  // bits received per second
  QLabel* TntStaticText3 = nullptr;  // frames sent per second
  QLabel* TntStaticText4 = nullptr;  // frames received per second
  QLabel* ElLabel1 = nullptr;        // peer number and nickname
  QLabel* ElLabel2 = nullptr;        // size of the received video
  QLabel* Label1 = nullptr;          // "ALT+9"
  // The status line along the foot of the own preview: the call's security code, which the
  // two users compare (the same on both sides: no one stands between them).
  QLabel* TntLabel6 = nullptr;  // "安全码"
  QLabel* ElLabel3 = nullptr;   // the code
  QToolButton* TntSpeedButton1 = nullptr;
  QToolButton* TntSpeedButton2 = nullptr;
  QToolButton* TntSpeedButton3 = nullptr;
  QToolButton* TntSpeedButton4 = nullptr;
  QToolButton* TntSpeedButton5 = nullptr;
  QToolButton* TntSpeedButton6 = nullptr;
  QToolButton* TntSpeedButton7 = nullptr;
  QMenu* PopupMenu1 = nullptr;  // remote video: full screen, decoder settings
  QAction* N1 = nullptr;
  QAction* N2 = nullptr;
  QMenu* TntPopupMenu1 = nullptr;  // capture size
  QAction* N160x1201 = nullptr;
  QAction* N176x1441 = nullptr;
  QAction* N320x2401 = nullptr;
  QAction* N352x2881 = nullptr;
  QAction* N640x4801 = nullptr;

  // The size items by mode.
  QAction* SizeItem(int mode) const;
  // Shows the call's security code in the status line (empty: the line is hidden).
  void ShowSecurityCode(const QString& code);
  // The message button's picture, on or off (it blinks while the peer's messages wait).
  void ShowMessagePicture(bool shown);
  bool MessagePictureShown() const;

  // Handlers, under the names the layout binds them by.
  void TntFormCreate();
  void TntSpedButton1Click();
  void TntSpeedButton2Click();
  void TntSpeedButton3Click();
  void TntSpeedButton4Click() {}
  void TntSpeedButton5MouseUp(Qt::MouseButton button, QPoint at);
  void TntSpeedButton5ArrowClick();
  void TntSpeedButton6MouseUp(Qt::MouseButton button, QPoint at);
  void TntSpeedButton7Click();
  void N1Click();
  void N2Click();
  void TrackBar1ChangedValue(int position);
  void TrackBar2ChangedValue(int position);
  void janTracker1ChangedValue(int position);

 protected:
  // A close by the user (or by the end button) ends the call.
  void closeEvent(QCloseEvent* event) override;
  // Shown during a call, the window names the peer.
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createVideo();
  void createControls();
  void createButtons();
  void createMenus();
  static QPoint clickPoint(const QWidget* button);
};

extern QPointer<TTntForm25> TntForm25;
