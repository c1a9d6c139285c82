/*
 * Builds the window for a request that arrived: the request text in a read-only editor and four
 * buttons for accept, refuse, add as friend and back. Accept and refuse both go through Answer,
 * which packs a FrameAuthAnswer body for ContactNumber() and lets SendFromWindow decide whether
 * the window closes. Add as friend hands the number to the AddRequests role and leaves the window
 * open.
 */
#include "client/social/incomingrequestwindow.h"

#include "client/contacts/addrequests.h"
#include "client/messages/styledtext.h"
#include "client/seam/role.h"
#include "client/seam/serverframe.h"
#include "client/social/authframebodies.h"
#include "client/social/authsend.h"
#include "client/ui/growtotext.h"
#include "platform/richedit/richedit.h"
#include "platform/win/syscolor.h"

namespace incomingrequestwindow {

QPushButton* Button(QWidget* parent, const char* name, const char* text, int x) {
  auto* b = vcl::named(new QPushButton(QString::fromUtf8(text), parent), name, "TElPopupButton");
  // All four buttons sit on the row at y 182, with x stepping by 79 (8, 87, 166, 245) for 74-pixel
  // buttons.
  b->setGeometry(x, 182, 74, 23);
  return b;
}

}  // namespace incomingrequestwindow

TTntForm8::TTntForm8() : UserInfoForm(QStringLiteral("TntForm8"), 212) {
  using incomingrequestwindow::Button;
  setWindowTitle(QString::fromUtf8("身份验证请求"));
  TntLabel4 =
      vcl::named(new QLabel(QString::fromUtf8("身份验证请求信息"), this), "TntLabel4", "TElLabel");
  TntLabel4->setGeometry(8, 86, kWidth - 16, 18);
  TntMemo1 = vcl::named(new richedit::RichEdit(this), "TntMemo1", "TTntRichEdit");
  TntMemo1->setGeometry(8, 106, kWidth - 16, 68);
  TntMemo1->setReadOnly(true);
  QPalette face = TntMemo1->palette();
  face.setColor(QPalette::Base, win::sysColor(win::COLOR_BTNFACE));
  TntMemo1->setPalette(face);
  OpenLinksSafely(*TntMemo1);
  TntButton1 = Button(this, "TntButton1", "通过验证", 8);
  TntButton2 = Button(this, "TntButton2", "拒绝请求", 87);
  TntButton3 = Button(this, "TntButton3", "加为好友", 166);
  TntButton4 = Button(this, "TntButton4", "返回", 245);
  // "Add as Friend" takes what "Back" does not need.
  ShareRowByText({TntButton1, TntButton2, TntButton3, TntButton4});
  connect(TntButton1, &QPushButton::clicked, this, [this] { TntButton1Click(); });
  connect(TntButton2, &QPushButton::clicked, this, [this] { TntButton2Click(); });
  connect(TntButton3, &QPushButton::clicked, this, [this] { TntButton3Click(); });
  connect(TntButton4, &QPushButton::clicked, this, [this] { TntButton4Click(); });
}

void TTntForm8::SetRequestText(const QString& text) {
  // The editor is cleared first, so a later request shown in the same window replaces the text
  // instead of adding to it.
  TntMemo1->Clear();
  TntMemo1->InsertText(text);
}

void TTntForm8::Answer(bool accept) {
  // When the frame did not go out, the window stays, so the user can answer again.
  if (SendFromWindow(this, FrameAuthAnswer, AuthAnswerBody(accept, ContactNumber()))) Close();
}

void TTntForm8::TntButton1Click() {
  Answer(true);
}

void TTntForm8::TntButton2Click() {
  Answer(false);
}

void TTntForm8::TntButton3Click() {
  // The window stays open, so the request can still be answered after the add request is made.
  Role<AddRequests>::Get().RequestAddFriend(ContactNumber());
}

void TTntForm8::TntButton4Click() {
  Close();
}
