#pragma once
// The login dialog: the user picks a local account (or types a number), gives the password
// and logs in; selecting an account that remembers its password logs in at once.
#include <QPointer>

#include "platform/vcl/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TTntForm11 : public vcl::TTntForm {
  Q_OBJECT
 public:
  static constexpr int kMaxNumberLength = 9;
  static constexpr int kMaxPasswordLength = 16;

  explicit TTntForm11(QWidget* parent = nullptr);
  // Shows the dialog modally (the nested loop keeps sockets and timers going).
  int ShowModal();

  void FormCreate() {}
  // The account in the box was chosen or typed: loads it from table `user`; an account that
  // remembers its password logs in at once, any other one waits for the password. Also run
  // once at start-up, without a sender.
  void TntComboBox1Change(QObject* sender);
  void TntButton1Click();  // log in
  void TntButton2Click();  // cancel
  void TntButton3Click();  // registration wizard
  // The account box takes digits and Backspace only; true when the key is swallowed.
  bool TntComboBox1KeyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text);

  QLabel* TntLabel1 = nullptr;
  QLabel* TntLabel2 = nullptr;
  QComboBox* TntComboBox1 = nullptr;
  QLineEdit* TntEdit1 = nullptr;
  QCheckBox* TntCheckBox1 = nullptr;  // remember the password (the account's autoLogin)
  QCheckBox* TntCheckBox2 = nullptr;  // log in invisible (the account's hideLogin)
  QPushButton* TntButton1 = nullptr;
  QPushButton* TntButton2 = nullptr;
  QPushButton* TntButton3 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  // Return and Enter press the focused button, else the login button, the dialog's default,
  // wherever the focus is (a combo box hands the key on to its window, not to a filter).
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void closeDialog();
};

extern QPointer<TTntForm11> TntForm11;
