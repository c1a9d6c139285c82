#pragma once
// An authorisation request from another user (TTntForm8, one per user): the request's text,
// read only, and the answers: accept, refuse, or add the requester as a friend in turn.
//
// As with the request writer, an answer is never lost unseen: while not logged in, message
// line 95 shows and the window stays; when the connection fails while sending, message line
// 51 shows and the window comes back. Only an answer that went out closes the window.
#include <QLabel>
#include <QPushButton>

#include "client/social/userinfoform.h"

namespace richedit {
class RichEdit;
}

class TTntForm8 : public UserInfoForm {
  Q_OBJECT
 public:
  TTntForm8();

  // The request's text, as the plain text it is, in place of what was shown.
  void SetRequestText(const QString& text);

  void TntButton1Click();  // accept
  void TntButton2Click();  // refuse
  void TntButton3Click();  // add the requester as a friend
  void TntButton4Click();  // back: close

  QLabel* TntLabel4 = nullptr;
  richedit::RichEdit* TntMemo1 = nullptr;
  QPushButton* TntButton1 = nullptr;
  QPushButton* TntButton2 = nullptr;
  QPushButton* TntButton3 = nullptr;
  QPushButton* TntButton4 = nullptr;

 private:
  void Answer(bool accept);
};
