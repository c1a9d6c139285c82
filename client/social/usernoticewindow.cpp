/*
 * Builds the per-user notice window and keeps its text in step with the language. The constructor
 * adds the label and two buttons that share one row, and changeEvent reloads the line after a
 * change of language.
 */
#include "client/social/usernoticewindow.h"

#include <QEvent>

#include "client/contacts/addrequests.h"
#include "client/l10n/language.h"
#include "client/seam/role.h"
#include "client/social/noticelabel.h"
#include "client/ui/growtotext.h"

TTntForm18::TTntForm18() : UserInfoForm(QStringLiteral("TntForm18"), 174) {
  setWindowTitle(QString::fromUtf8("系统消息"));
  TntLabel4 = MakeNoticeLabel(this, kWidth);
  TntButton2 = MakeNoticeButton(this, "TntButton2", "加为好友", kWidth - 170);
  TntButton1 = MakeNoticeButton(this, "TntButton1", "返回", kWidth - 86);
  // The row's left is free up to the window's margin.
  ShareRowByText({TntButton2, TntButton1}, 8);
  connect(TntButton1, &QPushButton::clicked, this, [this] { TntButton1Click(); });
  connect(TntButton2, &QPushButton::clicked, this, [this] { TntButton2Click(); });
}

void TTntForm18::ShowNotice() {
  TntLabel4->setText(MessageLine(kNoticeLine));
}

void TTntForm18::TntButton1Click() {
  Close();
}

void TTntForm18::TntButton2Click() {
  Role<AddRequests>::Get().RequestAddFriend(ContactNumber());
}

void TTntForm18::changeEvent(QEvent* e) {
  // The empty-text check skips a window ShowNotice has not yet filled, so a language change fills
  // only windows that already showed the notice.
  if (e->type() == QEvent::LanguageChange && !TntLabel4->text().isEmpty()) ShowNotice();
  UserInfoForm::changeEvent(e);
}
