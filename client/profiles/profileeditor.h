#pragma once
// The profile editor (TTntForm13, "修改资料"): the own profile on the four profile pages and
// the password change on a fifth. A save sends the edited record (FrameUpdateInfo), a
// password change both digests (FramePassword); each button stays off while its request
// waits for the server's reply, so only one of each is ever under way.
#include <QPointer>
#include <cstdint>

#include "client/profiles/profilepages.h"
#include "client/store/userrecord.h"
#include "platform/vcl/form.h"

class QLineEdit;
class QPushButton;

class TTntForm13 : public vcl::TTntForm, public ProfileControls {
  Q_OBJECT
 public:
  static constexpr int kPasswordPage = 4;

  // `portraits`: how many portraits the portrait list offers.
  explicit TTntForm13(int portraits);

  // Every showing: the first page, every control from the own record, the identity card
  // read only once the record holds one, the focus on the nickname.
  void TntFormShow();
  void TntButton1Click();  // save the profile
  void TntButton2Click();  // close (hide)
  void TntButton3Click();  // change the password
  void TntPageControl1Change(int page);
  void ElGraphicButton1ArrowClick();

  // The record the controls describe, for the account `userID`: lists without a choice 127,
  // optional texts empty when their control is, an empty or unreadable post code 0.
  UserRecord EditedRecord(std::int32_t userID) const;

  QLineEdit* TntEdit13 = nullptr;     // old password
  QLineEdit* TntEdit3 = nullptr;      // new password
  QLineEdit* TntEdit4 = nullptr;      // new password again
  QPushButton* TntButton1 = nullptr;  // save
  QPushButton* TntButton2 = nullptr;  // close
  QPushButton* TntButton3 = nullptr;  // change the password (on the password page only)

 protected:
  void showEvent(QShowEvent* e) override;
};

extern QPointer<TTntForm13> TntForm13;
