#pragma once
// What the four per-user windows of the authorisation handshake and its notices share: the
// header group "用户信息" with the user's number and nickname panels and a fixed picture,
// whose double click makes the window's user the current contact and opens the profile.
//
// Each is a window of its own per user (PerContactForm) that stays above the main window
// and has no task-bar entry.
#include <QGroupBox>
#include <QLabel>
#include <cstdint>

#include "client/chat/percontactform.h"

class UserInfoForm : public PerContactForm {
  Q_OBJECT
 public:
  static constexpr int kWidth = 330;

  UserInfoForm(const QString& designName, int height);

  // The window is for `number`: both panels show it as decimal text.
  void FillHeader(std::int32_t number);
  // The picture's double click: the current contact, then the profile viewer.
  void Image1DblClick();

  QGroupBox* TntGroupBox1 = nullptr;
  QLabel* TntLabel1 = nullptr;  // "号码"
  QLabel* TntLabel2 = nullptr;  // "昵称"
  QLabel* TntLabel3 = nullptr;  // "用户详细资料"
  QLabel* TntStaticText1 = nullptr;
  QLabel* TntStaticText2 = nullptr;
  QLabel* Image1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};
