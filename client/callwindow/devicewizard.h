#pragma once
// The device wizard: the camera, the voice input and the voice output the account uses, each
// picked from a list (no typing), and a close button. Made on first use (DeviceWizardWindow),
// freed by the main window's housekeeping once hidden. Its caption is "音频视频先导", while
// the main menu's item that opens it reads "音频视频向导": both texts are kept as they are,
// since the language files translate each under its own key.
#include <QPointer>
#include <QStringList>

#include "platform/vcl/form.h"

class QComboBox;
class QLabel;
class QPushButton;

class TTntForm36 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TTntForm36(QWidget* parent = nullptr);

  QLabel* TntLabel1 = nullptr;        // "视频设备"
  QLabel* TntLabel2 = nullptr;        // "语音输入设备"
  QLabel* TntLabel3 = nullptr;        // "语音输出设备"
  QComboBox* TntComboBox1 = nullptr;  // cameras
  QComboBox* TntComboBox2 = nullptr;  // voice inputs
  QComboBox* TntComboBox3 = nullptr;  // voice outputs
  QPushButton* TntButton1 = nullptr;  // "关闭"

  // Fills the three lists and shows the chosen devices (an empty text where there is none).
  void ShowDevices(const QStringList& video, const QStringList& audioIn,
                   const QStringList& audioOut, int vDevice, int aInDevice, int aOutDevice);

  void TntFormCreate();
  void TntComboBox1Change();
  void TntComboBox2Change();
  void TntComboBox3Change();
  void TntButton1Click();

 protected:
  // The lists take no typing: key presses never reach them.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool filling_ = false;
};

extern QPointer<TTntForm36> TntForm36;

// The wizard, made when there is none.
TTntForm36* DeviceWizardWindow();
