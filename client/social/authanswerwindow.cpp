/*
 * Builds the system-message window that shows one message line and a back button. ShowLine records
 * the line so that changeEvent can fetch it again from MessageLine after a change of language.
 */
#include "client/social/authanswerwindow.h"

#include <QEvent>

#include "client/l10n/language.h"
#include "client/social/noticelabel.h"

TTntForm12::TTntForm12() : UserInfoForm(QStringLiteral("TntForm12"), 174) {
  setWindowTitle(QString::fromUtf8("系统消息"));
  TntLabel4 = MakeNoticeLabel(this, kWidth);
  TntButton1 = MakeNoticeButton(this, "TntButton1", "返回", kWidth - 86);
  connect(TntButton1, &QPushButton::clicked, this, [this] { TntButton1Click(); });
}

void TTntForm12::ShowLine(int line) {
  labelLine = line;
  TntLabel4->setText(MessageLine(line));
}

void TTntForm12::TntButton1Click() {
  Close();
}

void TTntForm12::changeEvent(QEvent* e) {
  // A labelLine of 0 means no line has been shown yet, so there is nothing to translate again.
  if (e->type() == QEvent::LanguageChange && labelLine != 0)
    TntLabel4->setText(MessageLine(labelLine));
  UserInfoForm::changeEvent(e);
}
