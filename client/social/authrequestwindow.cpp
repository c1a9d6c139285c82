/*
 * Builds the request writer: a two-line prompt, a rich-text editor capped at kMaxChars, and send
 * and back buttons. Sending packs the editor's text for ContactNumber() into a FrameAuthRequest
 * body and hands it to SendFromWindow, which decides whether the window closes. Ctrl+Enter is
 * caught both by an event filter on every child and by the window's own key handler, so it sends
 * wherever the focus is.
 */
#include "client/social/authrequestwindow.h"

#include <QKeyEvent>

#include "client/messages/styledtext.h"
#include "client/seam/serverframe.h"
#include "client/social/authframebodies.h"
#include "client/social/authsend.h"
#include "client/ui/growtotext.h"
#include "platform/richedit/richedit.h"

TTntForm6::TTntForm6() : UserInfoForm(QStringLiteral("TntForm6"), 212) {
  setWindowTitle(QString::fromUtf8("身份验证"));
  TntLabel4 =
      vcl::named(new QLabel(QString::fromUtf8("对方需要你的验证，请输入你的请求按发送。"), this),
                 "TntLabel4", "TElLabel");
  // Room for two lines: a translation longer than the window is wide goes on to the second.
  TntLabel4->setGeometry(8, 84, kWidth - 16, 32);
  TntLabel4->setWordWrap(true);
  TntLabel4->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  TntMemo1 = vcl::named(new richedit::RichEdit(this), "TntMemo1", "TTntRichEdit");
  TntMemo1->setGeometry(8, 118, kWidth - 16, 58);
  TntMemo1->SetMaxLength(kMaxChars);
  OpenLinksSafely(*TntMemo1);
  TntButton1 = vcl::named(new QPushButton(QString::fromUtf8("发送请求"), this), "TntButton1",
                          "TElPopupButton");
  TntButton1->setGeometry(kWidth - 170, 182, 78, 23);
  TntButton2 =
      vcl::named(new QPushButton(QString::fromUtf8("返回"), this), "TntButton2", "TElPopupButton");
  TntButton2->setGeometry(kWidth - 86, 182, 78, 23);
  // The row's left is free up to the window's margin.
  ShareRowByText({TntButton1, TntButton2}, 8);
  connect(TntButton1, &QPushButton::clicked, this, [this] { TntButton1Click(); });
  connect(TntButton2, &QPushButton::clicked, this, [this] { TntButton2Click(); });
  // The window sees its keys before its controls do.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void TTntForm6::TntButton1Click() {
  // Close only when the frame went out. Otherwise SendFromWindow has left the window showing, so
  // the text stays for another try and the editor takes the focus back.
  if (SendFromWindow(this, FrameAuthRequest, AuthRequestBody(ContactNumber(), TntMemo1->Text())))
    Close();
  else if (isVisible())
    TntMemo1->setFocus();
}

void TTntForm6::TntButton2Click() {
  Close();
}

bool TTntForm6::SendKey(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // Only the four chord modifiers are compared, so the keypad flag on Enter does not stop a match,
  // while Shift, Alt or Meta together with Ctrl does.
  const auto chord = e->modifiers() &
                     (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (!enter || chord != Qt::ControlModifier) return false;
  TntButton1Click();
  return true;
}

bool TTntForm6::eventFilter(QObject* watched, QEvent* e) {
  // Returning true swallows the key, so the focused control does not also handle Ctrl+Enter.
  if (e->type() == QEvent::KeyPress && SendKey(static_cast<QKeyEvent*>(e))) return true;
  return UserInfoForm::eventFilter(watched, e);
}

void TTntForm6::keyPressEvent(QKeyEvent* e) {
  if (!SendKey(e)) UserInfoForm::keyPressEvent(e);
}
