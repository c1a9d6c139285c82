#pragma once
// The authorisation-request writer (TTntForm6, one per user): the user the request goes to
// asks to be asked first, so the user writes a short request (at most 24 characters) and
// sends it (also Ctrl+Enter).
//
// A request is never lost unseen: while not logged in, message line 95 shows and the window
// stays with its text; when the connection fails while sending, message line 51 shows and
// the window comes back with its text. Only a request that went out closes the window.
#include <QLabel>
#include <QPushButton>

#include "client/social/userinfoform.h"

namespace richedit {
class RichEdit;
}

class TTntForm6 : public UserInfoForm {
  Q_OBJECT
 public:
  static constexpr int kMaxChars = 24;

  TTntForm6();

  // Send the request (also Ctrl+Enter).
  void TntButton1Click();
  // Back: close.
  void TntButton2Click();

  QLabel* TntLabel4 = nullptr;
  richedit::RichEdit* TntMemo1 = nullptr;
  QPushButton* TntButton1 = nullptr;
  QPushButton* TntButton2 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // Ctrl+Enter, wherever the focus is; true when it was that.
  bool SendKey(QKeyEvent* e);
};
