#pragma once
// The answer to the user's own authorisation request (TTntForm12, one per user): "accepted"
// (message line 20) or "refused" (line 19). The line shown is kept, so a change of language
// shows it again in the new language.
#include <QLabel>
#include <QPushButton>

#include "client/social/userinfoform.h"

class TTntForm12 : public UserInfoForm {
  Q_OBJECT
 public:
  static constexpr int kAcceptedLine = 20;
  static constexpr int kRefusedLine = 19;

  TTntForm12();

  // TntLabel4 shows message line `line`, and the window keeps it as labelLine.
  void ShowLine(int line);
  int labelLine = 0;

  // Back: close.
  void TntButton1Click();

  QLabel* TntLabel4 = nullptr;
  QPushButton* TntButton1 = nullptr;

 protected:
  void changeEvent(QEvent* e) override;
};
