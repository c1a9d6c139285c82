#pragma once
// The own number was logged in from another address (TTntForm33, one window): the server's
// fixed sender, the date and time of the notice and the other login's address.
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "client/social/servernoticeform.h"

class TTntForm33 : public ServerNoticeForm {
  Q_OBJECT
 public:
  TTntForm33();

  // The notice of `time` (TDateTime) about a login from `address`.
  void ShowLogin(double time, const QString& address);
  void TntButton3Click();  // close (hide)

  QLabel* TntLabel7 = nullptr;       // "IP:"
  QLabel* TntStaticText2 = nullptr;  // the address
  QPushButton* TntButton3 = nullptr;
};

extern QPointer<TTntForm33> TntForm33;
