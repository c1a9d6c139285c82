#pragma once
// A notice about another user (TTntForm18, one per user): "this user added you as a
// friend" (message line 26), with a button that adds the user as a friend in turn.
#include <QLabel>
#include <QPushButton>

#include "client/social/userinfoform.h"

class TTntForm18 : public UserInfoForm {
  Q_OBJECT
 public:
  static constexpr int kNoticeLine = 26;

  TTntForm18();

  // TntLabel4 shows the notice's line (again after a change of language).
  void ShowNotice();

  // Back: close.
  void TntButton1Click();
  // Add the user as a friend.
  void TntButton2Click();

  QLabel* TntLabel4 = nullptr;
  QPushButton* TntButton1 = nullptr;
  QPushButton* TntButton2 = nullptr;

 protected:
  void changeEvent(QEvent* e) override;
};
