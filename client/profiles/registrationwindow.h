#pragma once
// The registration wizard (TTntForm10, "注册新用户"): makes a local account, either by asking
// the server for a new number with the new user's profile (FrameRegister) or by taking an
// existing number and password and logging in with them. Both roads first collect the
// account's network settings. Modal; its page number (-1 to 4) is in `Tag`.
#include <QByteArray>
#include <QPointer>
#include <cstdint>

#include "platform/vcl/form.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class UserRecord;
namespace richedit {
class RichEdit;
}

// The body of FrameRegister: the program's major and minor version, the password's digest
// and the packed record.
QByteArray RegistrationFrameBody(int major, int minor, const QByteArray& digest,
                                 const UserRecord& record);

class TTntForm10 : public vcl::TTntForm {
  Q_OBJECT
 public:
  enum Page : int { Start = -1, Basic = 0, Contact = 1, Personal = 2, Network = 3, Sending = 4 };

  explicit TTntForm10(int portraits);

  // Shows the wizard modally; returns when it closes (the nested loop keeps the connection
  // and the timers going).
  int ShowModal();

  // The portrait box of page 0, which is made first when it was never shown.
  QComboBox* PortraitBox();
  // Makes every page not made yet, for code that fills the pages before they are shown.
  void MakePages();

  // Back to page -1 with every input empty, the new-number and no-proxy choices, the server
  // box on its first entry; the login dialog's account box and options cleared as well.
  void TntFormShow();
  void TntButton1Click();        // back
  void TntButton2Click();        // next
  void TntButton3Click();        // cancel
  void TntRadioButton10Click();  // a new number
  void TntRadioButton11Click();  // an existing number
  void TntRadioButton4Click();   // no proxy
  void TntRadioButton5Click();   // a proxy (both kinds)
  void TntComboBox3Change(const QString& province);
  void ElGraphicButton1ArrowClick();

  // The attempt ended without an account (GoOffline): back and cancel work again, so that
  // the user can go back to the network page and retry.
  void EnableButtons();

  int Tag = Start;

  // Each page after the first is made the first time it is turned to (a fresh install opens
  // on this window, and most users never see its later pages): until then the members of its
  // widgets below are null.
  QStackedWidget* Pages = nullptr;
  QLabel* Image1 = nullptr;  // the picture on the left
  QWidget* Panel7 = nullptr;
  QWidget* Panel2 = nullptr;
  QWidget* Panel3 = nullptr;
  QWidget* Panel4 = nullptr;
  QWidget* Panel6 = nullptr;
  QWidget* Panel5 = nullptr;
  QPushButton* TntButton1 = nullptr;  // back
  QPushButton* TntButton2 = nullptr;  // next
  QPushButton* TntButton3 = nullptr;  // cancel

  // Page -1.
  QRadioButton* TntRadioButton10 = nullptr;
  QRadioButton* TntRadioButton11 = nullptr;
  QLineEdit* TntEdit20 = nullptr;  // existing number
  QLineEdit* TntEdit22 = nullptr;  // its password
  // Page 0.
  QComboBox* ComboBox1 = nullptr;  // portrait
  QToolButton* ElGraphicButton1 = nullptr;
  QLineEdit* TntEdit1 = nullptr;      // nickname
  QLineEdit* TntEdit2 = nullptr;      // age
  QComboBox* TntComboBox1 = nullptr;  // gender
  QLineEdit* TntEdit3 = nullptr;      // password
  QLineEdit* TntEdit4 = nullptr;      // password again
  QComboBox* TntComboBox2 = nullptr;  // country
  QComboBox* TntComboBox3 = nullptr;  // province
  QLineEdit* TntEdit5 = nullptr;      // city
  QLineEdit* TntEdit6 = nullptr;      // real name
  QComboBox* TntComboBox4 = nullptr;  // zodiac
  QComboBox* TntComboBox5 = nullptr;  // blood type
  QComboBox* TntComboBox6 = nullptr;  // star sign
  QLineEdit* TntEdit15 = nullptr;     // identity card
  // Page 1.
  QLineEdit* TntEdit7 = nullptr;      // e-mail
  QLineEdit* TntEdit8 = nullptr;      // address
  QLineEdit* TntEdit9 = nullptr;      // post code
  QLineEdit* TntEdit10 = nullptr;     // telephone
  QLineEdit* TntEdit11 = nullptr;     // mobile
  QComboBox* TntComboBox7 = nullptr;  // mobile model
  QButtonGroup* PrivacyGroup = nullptr;
  QRadioButton* TntRadioButton1 = nullptr;
  QRadioButton* TntRadioButton2 = nullptr;
  QRadioButton* TntRadioButton3 = nullptr;
  // Page 2.
  QLineEdit* TntEdit12 = nullptr;     // school
  QComboBox* TntComboBox8 = nullptr;  // occupation
  QLineEdit* TntEdit14 = nullptr;     // home page
  QLineEdit* TntEdit19 = nullptr;     // description title
  richedit::RichEdit* TntMemo1 = nullptr;
  // Page 3.
  QComboBox* TntComboBox9 = nullptr;  // server
  QButtonGroup* ProxyGroup = nullptr;
  QRadioButton* TntRadioButton4 = nullptr;  // no proxy
  QRadioButton* TntRadioButton5 = nullptr;  // HTTP
  QRadioButton* TntRadioButton6 = nullptr;  // SOCKS5
  QGroupBox* TntGroupBox1 = nullptr;        // the proxy's settings
  QLineEdit* TntEdit13 = nullptr;           // proxy address
  QLineEdit* TntEdit16 = nullptr;           // proxy port
  QLineEdit* TntEdit17 = nullptr;           // proxy user
  QLineEdit* TntEdit18 = nullptr;           // proxy password
  QButtonGroup* AuthButtons = nullptr;
  QRadioButton* TntRadioButton7 = nullptr;
  QRadioButton* TntRadioButton8 = nullptr;
  QRadioButton* TntRadioButton9 = nullptr;

 private:
  int portraits_;
  // Turns to `page`, making it first when it was never shown; `focus` is one of the page's
  // own members, read once the page is made.
  void ShowPage(int page);
  template <typename Widget>
  void ShowPage(int page, Widget* const& focus) {
    ShowPage(page);
    if (focus) focus->setFocus();
  }
  // The page's panel, made first when it was never shown; MadePanel is null until then.
  QWidget* PagePanel(int page);
  QWidget* MadePanel(int page) const;
  void ResetPage(QWidget* panel);
  void MakeStartPage();
  void MakeBasicPage();
  void MakeContactPage();
  void MakePersonalPage();
  void MakeNetworkPage();
  void MakeSendingPage();
  void Notice(int line);
  bool BasicPageComplete();
  bool NetworkPageComplete() const;
  void MakeRequest();
  void ApplyNetworkSettings();
  void FillNewRecord(UserRecord& r) const;
  void StartExistingLogin();
};

extern QPointer<TTntForm10> TntForm10;
