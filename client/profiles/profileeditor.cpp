#include "client/profiles/profileeditor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/l10n/language.h"
#include "client/profiles/emailcheck.h"
#include "client/profiles/portraitpicker.h"
#include "client/profiles/socialoutlets.h"
#include "client/seam/serverframe.h"
#include "client/session/accountrequests.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "platform/richedit/richedit.h"
#include "platform/win/codepage.h"

QPointer<TTntForm13> TntForm13;

namespace profileeditor_cpp {

void Trim(QComboBox* box) {
  box->setEditText(box->currentText().trimmed());
}

// A whole number of at most the field's two digits; the key filter keeps out anything else
// typed or pasted, but not an empty field.
bool IsAge(const QString& text) {
  bool ok = false;
  const int age = text.toInt(&ok);
  return ok && age >= 0 && age <= 99;
}

}  // namespace profileeditor_cpp

TTntForm13::TTntForm13(int portraits) : TTntForm(QStringLiteral("TntForm13")) {
  setWindowTitle(QString::fromUtf8("修改资料"));
  auto* root = new QVBoxLayout(this);
  BuildPages(this, true, portraits);
  root->addWidget(TntPageControl1);

  auto* password = vcl::named(new QWidget(TntPageControl1), "TntTabSheet5", "TElTabSheet");
  auto* f5 = new QFormLayout(password);
  TntEdit13 = profilepages::LimitedEdit(password, "TntEdit13", 16);
  TntEdit3 = profilepages::LimitedEdit(password, "TntEdit3", 16);
  TntEdit4 = profilepages::LimitedEdit(password, "TntEdit4", 16);
  for (QLineEdit* e : {TntEdit13, TntEdit3, TntEdit4}) e->setEchoMode(QLineEdit::Password);
  const std::pair<const char*, const char*> labels[] = {
      {"TntLabel24", "旧密码"}, {"TntLabel25", "新密码*"}, {"TntLabel26", "校验新密码*"}};
  QLineEdit* const fields[] = {TntEdit13, TntEdit3, TntEdit4};
  for (int i = 0; i < 3; ++i)
    f5->addRow(vcl::named(new QLabel(QString::fromUtf8(labels[i].second), password),
                          labels[i].first, "TElLabel"),
               fields[i]);
  TntPageControl1->addTab(password, QString::fromUtf8("修改密码"));

  TntButton1 =
      vcl::named(new QPushButton(QString::fromUtf8("修改"), this), "TntButton1", "TElPopupButton");
  TntButton3 =
      vcl::named(new QPushButton(QString::fromUtf8("修改"), this), "TntButton3", "TElPopupButton");
  TntButton2 =
      vcl::named(new QPushButton(QString::fromUtf8("关闭"), this), "TntButton2", "TElPopupButton");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // The password button takes the save button's place on the password page.
  buttons->addWidget(TntButton1);
  buttons->addWidget(TntButton3);
  buttons->addWidget(TntButton2);
  root->addLayout(buttons);
  TntButton3->hide();

  connect(TntButton1, &QPushButton::clicked, this, &TTntForm13::TntButton1Click);
  connect(TntButton2, &QPushButton::clicked, this, &TTntForm13::TntButton2Click);
  connect(TntButton3, &QPushButton::clicked, this, &TTntForm13::TntButton3Click);
  connect(TntPageControl1, &QTabWidget::currentChanged, this, &TTntForm13::TntPageControl1Change);
  connect(ElGraphicButton1, &QToolButton::clicked, this, &TTntForm13::ElGraphicButton1ArrowClick);

  profilepages::LoadPickLists(this, TntComboBox1);
  TranslateNewForm(this);
  setFont(LanguageFont());
  TntPageControl1->setFont(LanguageFont());
  // All five tabs in view: where their texts are longer, the window is wider.
  TntPageControl1->setUsesScrollButtons(false);
  resize(420, 520);
}

void TTntForm13::showEvent(QShowEvent* e) {
  TTntForm::showEvent(e);
  if (!e->spontaneous()) TntFormShow();
}

void TTntForm13::TntFormShow() {
  TntPageControl1->setCurrentIndex(0);
  TntPageControl1Change(0);
  const UserRecord& own = LoginAccount.record.profile();
  ShowRecord(own);
  // Nothing of the record but its own number is lost when the portrait is outside the list.
  if (ComboBox1->currentIndex() < 0 && ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
  TntEdit15->setReadOnly(!own.idCard().isEmpty());
  TntEdit1->setFocus();
}

void TTntForm13::TntPageControl1Change(int page) {
  switch (page) {
    case 0:
      TntEdit1->setFocus();
      break;
    case 1:
      TntEdit7->setFocus();
      break;
    case 2:
      TntEdit12->setFocus();
      break;
    case 3:
      AuthGroup->setFocus();
      break;
    case kPasswordPage:
      TntEdit13->setFocus();
      break;
    default:
      break;
  }
  TntButton3->setVisible(page == kPasswordPage);
  TntButton1->setVisible(page != kPasswordPage);
}

UserRecord TTntForm13::EditedRecord(std::int32_t userID) const {
  UserRecord r;
  r.setUserID(userID);
  r.setPortrait(static_cast<std::uint8_t>(std::max(0, ComboBox1->currentIndex())));
  r.setNickname(TntEdit1->text());
  r.setCountry(TntComboBox2->currentText());
  r.setProvince(TntComboBox3->currentText());
  r.setCity(TntEdit5->text());
  r.setAge(static_cast<std::uint8_t>(TntEdit2->text().toInt()));
  r.setSexListIndex(TntComboBox1->currentIndex());
  r.setEmail(TntEdit7->text());
  r.setZodiac(UserRecord::ListValue(TntComboBox4->currentIndex()));
  r.setBloodType(UserRecord::ListValue(TntComboBox5->currentIndex()));
  r.setHoroscope(UserRecord::ListValue(TntComboBox6->currentIndex()));
  r.setMobileModel(UserRecord::ListValue(TntComboBox7->currentIndex()));
  r.setOccupation(UserRecord::ListValue(TntComboBox8->currentIndex()));
  r.setPrivacy(static_cast<std::uint8_t>(profilepages::Checked(PrivacyGroup, 0)));
  r.setAuthMode(static_cast<std::uint8_t>(profilepages::Checked(AuthButtons, 0)));
  // The optional texts: an empty control leaves its field all zero.
  r.setRealName(TntEdit6->text());
  r.setIdCard(TntEdit15->text());
  r.setAddress(TntEdit8->text());
  r.setPhone(TntEdit10->text());
  r.setMobile(TntEdit11->text());
  r.setSchool(TntEdit12->text());
  r.setHomepage(TntEdit14->text());
  r.setTitle(TntEdit19->text());
  bool ok = false;
  const int postcode = TntEdit9->text().toInt(&ok);
  r.setPostcode(ok ? postcode : 0);
  if (TntMemo1->HasText()) r.setDescription(TntMemo1->Text());
  return r;
}

void TTntForm13::TntButton1Click() {
  using namespace profileeditor_cpp;
  SocialOutlets& out = SocialOut();
  if (!out.loggedIn()) {
    out.notice(95, kNoticeLineTicks);
    return;
  }
  if (AccountRequests.profileUpdate) return;  // one save at a time: its reply is awaited
  Trim(TntComboBox2);
  Trim(TntComboBox3);
  TntEdit5->setText(TntEdit5->text().trimmed());
  // The age is checked with the other required fields: a field the key filter let through
  // empty or otherwise unreadable is missing input, never a half-made request.
  if (TntEdit1->text().isEmpty() || !IsAge(TntEdit2->text()) || TntEdit5->text().isEmpty() ||
      TntComboBox1->currentText().isEmpty() || TntComboBox2->currentText().isEmpty() ||
      TntComboBox3->currentText().isEmpty() || TntEdit7->text().isEmpty()) {
    out.notice(67, kCheckNoticeTicks);
    return;
  }
  if (!IsValidEmail(win::CodePage::encode(TntEdit7->text()))) {
    out.notice(70, kCheckNoticeTicks);
    return;
  }
  const UserRecord copy = EditedRecord(OwnUserNumber());
  AccountRequests.profileEditCopy = copy;
  // The reply is taken only for a request that went out; a failed send has closed the
  // connection, and the save may be tried again once it stands.
  AccountRequests.profileUpdate = out.send(FrameUpdateInfo, copy.Pack());
  TntButton1->setEnabled(!AccountRequests.profileUpdate);
}

void TTntForm13::TntButton2Click() {
  hide();
}

void TTntForm13::TntButton3Click() {
  SocialOutlets& out = SocialOut();
  if (!out.loggedIn()) {
    out.notice(95, kNoticeLineTicks);
    return;
  }
  if (AccountRequests.passwordChange) return;
  if (TntEdit13->text().isEmpty() || TntEdit3->text().isEmpty() || TntEdit4->text().isEmpty()) {
    out.notice(67, kCheckNoticeTicks);
    return;
  }
  if (TntEdit3->text() != TntEdit4->text()) {
    out.notice(68, kCheckNoticeTicks);
    return;
  }
  const QByteArray digest = LoginRecord::PasswordDigestOf(TntEdit3->text());
  Session.lastDigest = digest;
  AccountRequests.passwordChange =
      out.send(FramePassword, LoginRecord::PasswordDigestOf(TntEdit13->text()) + digest);
  // A second change before the reply would have the first reply store the second digest.
  TntButton3->setEnabled(!AccountRequests.passwordChange);
}

void TTntForm13::ElGraphicButton1ArrowClick() {
  OpenPortraitPicker(TTntForm24::ForEditor, frameGeometry().topLeft() + QPoint(-30, 138), this);
}
