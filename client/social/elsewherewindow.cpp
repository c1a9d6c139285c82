/*
 * Builds the single notice window for a login of the own number from another address: an "IP:"
 * label, a sunken panel for the address and a close button. ShowLogin stamps the arrival and sets
 * the address.
 */
#include "client/social/elsewherewindow.h"

QPointer<TTntForm33> TntForm33;

TTntForm33::TTntForm33() : ServerNoticeForm(QStringLiteral("TntForm33"), 150) {
  setWindowTitle(QString::fromUtf8("其他IP使用你的ID登录成功"));
  TntLabel7 = vcl::named(new QLabel(QStringLiteral("IP:"), this), "TntLabel7", "TElLabel");
  TntLabel7->setGeometry(10, 86, 50, 20);
  TntLabel7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  TntStaticText2 = vcl::named(new QLabel(this), "TntStaticText2", "TTntStaticText");
  TntStaticText2->setGeometry(64, 86, 180, 20);
  TntStaticText2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Plain text, so the address is shown exactly as given and never read as markup.
  TntStaticText2->setTextFormat(Qt::PlainText);
  TntButton3 =
      vcl::named(new QPushButton(QString::fromUtf8("关闭"), this), "TntButton3", "TElPopupButton");
  TntButton3->setGeometry(kWidth - 86, 118, 78, 23);
  connect(TntButton3, &QPushButton::clicked, this, [this] { TntButton3Click(); });
}

void TTntForm33::ShowLogin(double time, const QString& address) {
  ShowArrival(time);
  TntStaticText2->setText(address);
}

void TTntForm33::TntButton3Click() {
  hide();
}
