#pragma once
// The settings dialog "系统设置" of the account in use: the server and proxy (stored by OK),
// the log-in and behaviour options (stored by OK), start with the system (at once, by any of
// the three boxes on the general page) and the fixed UDP video port (at once, by its own two
// buttons). Made on first use, freed by the main window's housekeeping once hidden.
#include <QPointer>

#include "platform/vcl/form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
enum class NetworkField;

// The message line that names the box OK refused and its page ("%1", "%2").
inline constexpr int kRefusedFieldLine = 100;

class TTntForm19 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TTntForm19(QWidget* parent = nullptr);

  // Every control from the account's record and row and the start-with-the-system state.
  void Fill();

  void TntButton1Click();  // OK
  void TntButton2Click();  // cancel
  void TntFormShow();
  void TntRadioButton4Click();  // no proxy
  void TntRadioButton5Click();  // HTTP or SOCKS5 proxy
  void ElCheckBox1Click();      // any of the three boxes: start with the system as shown
  void TntButton3Click();       // set the video port
  void TntButton5Click();       // clear the video port

  QTabWidget* TntPageControl1 = nullptr;
  QWidget *TntTabSheet1 = nullptr, *TntTabSheet2 = nullptr, *TntTabSheet3 = nullptr;
  QLabel *TntLabel1 = nullptr, *TntLabel2 = nullptr, *TntLabel3 = nullptr, *TntLabel4 = nullptr,
         *TntLabel5 = nullptr, *TntLabel6 = nullptr;
  QComboBox* TntComboBox9 = nullptr;  // server
  QRadioButton *TntRadioButton4 = nullptr, *TntRadioButton5 = nullptr, *TntRadioButton6 = nullptr;
  QGroupBox* TntGroupBox7 = nullptr;  // the proxy's boxes
  QLineEdit *TntEdit13 = nullptr, *TntEdit16 = nullptr, *TntEdit17 = nullptr, *TntEdit18 = nullptr;
  QCheckBox *TntCheckBox1 = nullptr, *TntCheckBox2 = nullptr, *TntCheckBox3 = nullptr,
            *TntCheckBox4 = nullptr;
  QCheckBox *ElCheckBox1 = nullptr, *ElCheckBox2 = nullptr, *ElCheckBox3 = nullptr;
  QLineEdit* Edit1 = nullptr;  // the fixed video port
  QPushButton *TntButton3 = nullptr, *TntButton5 = nullptr;
  QPushButton *TntButton1 = nullptr, *TntButton2 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void ProxyBoxesEnabled(bool enabled);
  // The refused box's page in front, the box in focus, and a notice naming both.
  void ShowRefusedField(NetworkField field);
};

extern QPointer<TTntForm19> TntForm19;

// The dialog, made when there is none.
TTntForm19* SettingsDialog();
