/*
 * Runs the registration wizard: a stack of pages, each made the first time it is turned to, moved
 * through by the Next and Back buttons according to the page number kept in Tag. It ends either in
 * a registration frame for a new number or in a login with an existing one. PagePanel is the one
 * way to reach a page: it makes the page, translates it and resets it, while MadePanel only
 * reports whether the page exists yet. Each showing resets every page already made. Next checks
 * the page it leaves before moving on. MakeRequest writes the network settings and the new record
 * into the shared login account and session, then starts the connection.
 */
#include "client/profiles/registrationwindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/frames/sessionreplies.h"
#include "client/l10n/language.h"
#include "client/l10n/translateform.h"
#include "client/profiles/emailcheck.h"
#include "client/profiles/portraitpicker.h"
#include "client/profiles/profilepages.h"
#include "client/profiles/socialoutlets.h"
#include "client/seam/serverframe.h"
#include "client/session/connection.h"
#include "client/session/loginwindow.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/userrecord.h"
#include "client/store/versioninfo.h"
#include "client/ui/uihelpers.h"
#include "platform/richedit/richedit.h"
#include "platform/util/bytes.h"
#include "platform/win/codepage.h"

// The wizard window, or null while there is none; the QPointer reads null once the window is
// deleted.
QPointer<TTntForm10> TntForm10;

namespace registrationwindow_cpp {

using profilepages::Chars;
using profilepages::LimitedEdit;
using profilepages::PickList;

// Hides the typed characters and returns the same edit, so it can wrap LimitedEdit in one
// expression.
QLineEdit* Secret(QLineEdit* e) {
  e->setEchoMode(QLineEdit::Password);
  return e;
}

// Makes one page: a bold heading over a form, added to the stack. The form comes back through
// `form` for the caller's rows. The stack order does not matter, since ShowPage selects the panel
// itself.
QWidget* Panel(QStackedWidget* pages, const char* name, const char* title, QFormLayout** form) {
  auto* panel = vcl::named(new QWidget(pages), name, "TPanel");
  auto* box = new QVBoxLayout(panel);
  auto* heading = new QLabel(QString::fromUtf8(title), panel);
  QFont f = heading->font();
  f.setBold(true);
  heading->setFont(f);
  box->addWidget(heading);
  *form = new QFormLayout;
  box->addLayout(*form);
  box->addStretch(1);
  pages->addWidget(panel);
  return panel;
}

// The label takes the field's parent, so it sits on the same page or group box as the field, and
// it keeps its component name for the language files.
void Row(QFormLayout* form, const char* name, const char* label, QWidget* field) {
  auto* l =
      vcl::named(new QLabel(QString::fromUtf8(label), field->parentWidget()), name, "TElLabel");
  form->addRow(l, field);
}

// The wizard's picture: a figure before a globe, drawn here so that no file is needed.
QPixmap SidePicture() {
  QPixmap p(110, 300);
  p.fill(QColor(226, 236, 250));
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(120, 170, 230));
  g.drawEllipse(QRectF(10, 40, 90, 90));
  g.setPen(QPen(QColor(240, 248, 255), 2));
  g.setBrush(Qt::NoBrush);
  g.drawEllipse(QRectF(35, 40, 40, 90));
  g.drawLine(QPointF(10, 85), QPointF(100, 85));
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(40, 90, 200));
  g.drawEllipse(QRectF(30, 180, 50, 60));
  g.setBrush(QColor(250, 214, 170));
  g.drawEllipse(QRectF(40, 140, 30, 36));
  return p;
}

// The number in an edit that takes digits only: 0 when empty.
int Number(const QLineEdit* e) {
  // The edits read this way take at most two or six digits, so the value always fits in an int.
  return e->text().toInt();
}

// Accepts 0 to 99. Empty text fails because toInt then reports failure: for example "" is refused,
// while "07" gives 7 and passes.
bool IsAge(const QString& text) {
  bool ok = false;
  const int age = text.toInt(&ok);
  return ok && age >= 0 && age <= 99;
}

// The port edit takes five digits, so 0 and values up to 99999 can reach here; only 1 to 65535
// pass.
bool IsPort(const QString& text) {
  bool ok = false;
  const int port = text.toInt(&ok);
  return ok && port >= 1 && port <= 65535;
}

}  // namespace registrationwindow_cpp

// The frame body is two version bytes, then the digest cut or zero-padded to exactly kDigestSize
// bytes, then the packed record. The record therefore always starts at the same offset, whatever
// length the digest has.
QByteArray RegistrationFrameBody(int major, int minor, const QByteArray& digest,
                                 const UserRecord& record) {
  util::ByteWriter w;
  w.u8(static_cast<std::uint8_t>(major)).u8(static_cast<std::uint8_t>(minor));
  QByteArray d = digest.left(LoginRecord::kDigestSize);
  d.append(LoginRecord::kDigestSize - d.size(), '\0');
  w.bytes(d).bytes(record.Pack());
  return w.take();
}

TTntForm10::TTntForm10(int portraits)
    : TTntForm(QStringLiteral("TntForm10")), portraits_(portraits) {
  using namespace registrationwindow_cpp;
  setWindowTitle(QString::fromUtf8("注册新用户"));
  auto* root = new QVBoxLayout(this);
  auto* middle = new QHBoxLayout;
  root->addLayout(middle);
  Image1 = vcl::named(new QLabel(this), "Image1", "TImage");
  Image1->setPixmap(SidePicture());
  Image1->setAlignment(Qt::AlignTop);
  middle->addWidget(Image1);
  Pages = new QStackedWidget(this);
  middle->addWidget(Pages, 1);

  // Only the start page is built now. The other pages wait for PagePanel, so TranslateNewForm
  // below reaches just this page and the buttons.
  MakeStartPage();
  TntButton1 = vcl::named(new QPushButton(QString::fromUtf8("上一步"), this), "TntButton1",
                          "TElPopupButton");
  TntButton2 = vcl::named(new QPushButton(QString::fromUtf8("下一步"), this), "TntButton2",
                          "TElPopupButton");
  TntButton3 =
      vcl::named(new QPushButton(QString::fromUtf8("取消"), this), "TntButton3", "TElPopupButton");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {TntButton1, TntButton2, TntButton3}) buttons->addWidget(b);
  root->addLayout(buttons);
  connect(TntButton1, &QPushButton::clicked, this, &TTntForm10::TntButton1Click);
  connect(TntButton2, &QPushButton::clicked, this, &TTntForm10::TntButton2Click);
  connect(TntButton3, &QPushButton::clicked, this, &TTntForm10::TntButton3Click);

  TranslateNewForm(this);
  setFont(LanguageFont());
  resize(520, 560);
}

void TTntForm10::MakeStartPage() {
  using namespace registrationwindow_cpp;
  QFormLayout* f = nullptr;
  Panel7 = Panel(Pages, "Panel7", "用户注册", &f);
  TntRadioButton10 = vcl::named(new QRadioButton(QString::fromUtf8("新申请一个号码"), Panel7),
                                "TntRadioButton10", "TElRadioButton");
  TntRadioButton11 = vcl::named(new QRadioButton(QString::fromUtf8("使用已有的号码"), Panel7),
                                "TntRadioButton11", "TElRadioButton");
  f->addRow(TntRadioButton10);
  f->addRow(TntRadioButton11);
  // The number takes at most nine digits. It and the password below are enabled only while the
  // existing-number choice is on.
  TntEdit20 = LimitedEdit(Panel7, "TntEdit20", 9, Chars::Digits);
  Row(f, "TntLabel25", "号码", TntEdit20);
  TntEdit22 = Secret(LimitedEdit(Panel7, "TntEdit22", 16));
  Row(f, "TntLabel26", "密码", TntEdit22);
  // Getting a password back is the server's web site's business: the group has no action.
  auto* recover = vcl::named(new QGroupBox(QString::fromUtf8("取回密码"), Panel7), "TntGroupBox3",
                             "TElGroupBox");
  auto* recoverLine = new QHBoxLayout(recover);
  recoverLine->addWidget(LimitedEdit(recover, "TntEdit23", 9, Chars::Digits));
  recoverLine->addWidget(vcl::named(new QPushButton(QString::fromUtf8("发送"), recover),
                                    "TntButton4", "TElPopupButton"));
  f->addRow(recover);
  // Only clicked is connected, and setChecked does not emit it; that is why ResetPage calls these
  // handlers itself after checking a button.
  connect(TntRadioButton10, &QRadioButton::clicked, this, &TTntForm10::TntRadioButton10Click);
  connect(TntRadioButton11, &QRadioButton::clicked, this, &TTntForm10::TntRadioButton11Click);
}

void TTntForm10::MakeBasicPage() {
  using namespace registrationwindow_cpp;
  QFormLayout* f = nullptr;
  Panel2 = Panel(Pages, "Panel2", "基本资料", &f);
  auto* portraitRow = new QWidget(Panel2);
  auto* portraitLine = new QHBoxLayout(portraitRow);
  portraitLine->setContentsMargins(0, 0, 0, 0);
  // The box gets one entry for each portrait counted when the wizard was made, so portraits_ must
  // already hold that count when this page is built.
  ComboBox1 = profilepages::PortraitBox(portraitRow, portraits_);
  portraitLine->addWidget(ComboBox1, 1);
  ElGraphicButton1 =
      vcl::named(new QToolButton(portraitRow), "ElGraphicButton1", "TElGraphicButton");
  ElGraphicButton1->setArrowType(Qt::DownArrow);
  portraitLine->addWidget(ElGraphicButton1);
  Row(f, "TntLabel27", "头像", portraitRow);
  TntEdit1 = LimitedEdit(Panel2, "TntEdit1", 9, Chars::NoBlanks);
  Row(f, "TntLabel1", "昵称*", TntEdit1);
  TntEdit2 = LimitedEdit(Panel2, "TntEdit2", 2, Chars::Digits);
  Row(f, "TntLabel2", "年龄*", TntEdit2);
  TntComboBox1 = PickList(Panel2, "TntComboBox1", false);
  Row(f, "TntLabel3", "性别*", TntComboBox1);
  TntEdit3 = Secret(LimitedEdit(Panel2, "TntEdit3", 16));
  Row(f, "TntLabel4", "密码*", TntEdit3);
  TntEdit4 = Secret(LimitedEdit(Panel2, "TntEdit4", 16));
  Row(f, "TntLabel5", "校验密码*", TntEdit4);
  TntComboBox2 = profilepages::TextList(Panel2, "TntComboBox2", 9, profilepages::Countries());
  Row(f, "TntLabel6", "国家、地区*", TntComboBox2);
  TntComboBox3 = profilepages::TextList(Panel2, "TntComboBox3", 9, profilepages::Provinces());
  Row(f, "TntLabel7", "省份*", TntComboBox3);
  TntEdit5 = LimitedEdit(Panel2, "TntEdit5", 9);
  Row(f, "TntLabel8", "城市*", TntEdit5);
  TntEdit6 = LimitedEdit(Panel2, "TntEdit6", 9);
  Row(f, "TntLabel9", "真实姓名", TntEdit6);
  TntComboBox4 = PickList(Panel2, "TntComboBox4", false);
  Row(f, "TntLabel10", "生肖", TntComboBox4);
  TntComboBox5 = PickList(Panel2, "TntComboBox5", false);
  Row(f, "TntLabel11", "血型", TntComboBox5);
  TntComboBox6 = PickList(Panel2, "TntComboBox6", false);
  Row(f, "TntLabel12", "星座", TntComboBox6);
  TntEdit15 = LimitedEdit(Panel2, "TntEdit15", 18, Chars::Digits);
  Row(f, "TntLabel13", "身份证号码(密码仲裁)", TntEdit15);
  connect(ElGraphicButton1, &QToolButton::clicked, this, &TTntForm10::ElGraphicButton1ArrowClick);
  // currentTextChanged fires on typing as well as on choosing, so a municipality typed out in full
  // is copied into the city too.
  connect(TntComboBox3, &QComboBox::currentTextChanged, this, &TTntForm10::TntComboBox3Change);

  // The gender lines and the other pick lists of this page are loaded only once its controls
  // exist.
  profilepages::LoadPickLists(Panel2, TntComboBox1);
}

void TTntForm10::MakeContactPage() {
  using namespace registrationwindow_cpp;
  QFormLayout* f = nullptr;
  Panel3 = Panel(Pages, "Panel3", "联系方法", &f);
  TntEdit7 = LimitedEdit(Panel3, "TntEdit7", 31);
  Row(f, "TntLabel14", "电子邮件*(帐号激活)", TntEdit7);
  TntEdit8 = LimitedEdit(Panel3, "TntEdit8", 19);
  Row(f, "TntLabel15", "联系地址", TntEdit8);
  TntEdit9 = LimitedEdit(Panel3, "TntEdit9", 6, Chars::Digits);
  Row(f, "TntLabel16", "邮政编码", TntEdit9);
  TntEdit10 = LimitedEdit(Panel3, "TntEdit10", 15, Chars::Phone);
  Row(f, "TntLabel17", "电话号码", TntEdit10);
  TntEdit11 = LimitedEdit(Panel3, "TntEdit11", 14, Chars::Digits);
  Row(f, "TntLabel18", "手机号码", TntEdit11);
  TntComboBox7 = PickList(Panel3, "TntComboBox7", false);
  Row(f, "TntLabel19", "机型", TntComboBox7);
  // Checked later returns the checked button's position, so the order of these three rows is the
  // privacy value written to the record.
  PrivacyGroup = new QButtonGroup(Panel3);
  TntRadioButton1 = profilepages::Radio(Panel3, f, PrivacyGroup, "TntRadioButton1", "完全公开");
  TntRadioButton2 = profilepages::Radio(Panel3, f, PrivacyGroup, "TntRadioButton2", "仅好友可见");
  TntRadioButton3 = profilepages::Radio(Panel3, f, PrivacyGroup, "TntRadioButton3", "完全保密");
  // ResetPage restores no radio buttons on this page, so a privacy choice made earlier survives a
  // later showing of the wizard.
  TntRadioButton1->setChecked(true);

  ReloadPickLists(Panel3);
}

void TTntForm10::MakePersonalPage() {
  using namespace registrationwindow_cpp;
  QFormLayout* f = nullptr;
  Panel4 = Panel(Pages, "Panel4", "个人资料", &f);
  TntEdit12 = LimitedEdit(Panel4, "TntEdit12", 9);
  Row(f, "TntLabel20", "毕业院校", TntEdit12);
  TntComboBox8 = PickList(Panel4, "TntComboBox8", false);
  Row(f, "TntLabel21", "职业", TntComboBox8);
  TntEdit14 = LimitedEdit(Panel4, "TntEdit14", 31);
  Row(f, "TntLabel22", "个人主页", TntEdit14);
  TntEdit19 = LimitedEdit(Panel4, "TntEdit19", 14);
  Row(f, "TntLabel23", "个人说明  标题", TntEdit19);
  // FillNewRecord takes the description only when the memo has text.
  TntMemo1 = profilepages::DescriptionMemo(Panel4, false);
  f->addRow(TntMemo1);

  ReloadPickLists(Panel4);
}

void TTntForm10::MakeNetworkPage() {
  using namespace registrationwindow_cpp;
  QFormLayout* f = nullptr;
  Panel6 = Panel(Pages, "Panel6", "网络设置", &f);
  // The built-in host is the list's only entry; ResetPage selects it again on every showing.
  TntComboBox9 =
      profilepages::TextList(Panel6, "TntComboBox9", 31, {QString::fromLatin1(kDefaultServerHost)});
  Row(f, "TntLabel24", "服务器地址", TntComboBox9);
  ProxyGroup = new QButtonGroup(Panel6);
  TntRadioButton4 = profilepages::Radio(Panel6, f, ProxyGroup, "TntRadioButton4", "不使用代理");
  TntRadioButton5 = profilepages::Radio(Panel6, f, ProxyGroup, "TntRadioButton5", "使用http代理");
  TntRadioButton6 = profilepages::Radio(Panel6, f, ProxyGroup, "TntRadioButton6", "使用socks5代理");
  TntGroupBox1 = vcl::named(new QGroupBox(QString::fromUtf8("代理服务器设置"), Panel6),
                            "TntGroupBox1", "TElGroupBox");
  auto* proxy = new QFormLayout(TntGroupBox1);
  TntEdit13 = LimitedEdit(TntGroupBox1, "TntEdit13", 31);
  Row(proxy, "TntLabel28", "地址", TntEdit13);
  TntEdit16 = LimitedEdit(TntGroupBox1, "TntEdit16", 5, Chars::Digits);
  Row(proxy, "TntLabel29", "端口", TntEdit16);
  TntEdit17 = LimitedEdit(TntGroupBox1, "TntEdit17", 16);
  Row(proxy, "TntLabel30", "用户名", TntEdit17);
  TntEdit18 = Secret(LimitedEdit(TntGroupBox1, "TntEdit18", 16));
  Row(proxy, "TntLabel31", "密码", TntEdit18);
  f->addRow(TntGroupBox1);
  auto* auth = vcl::named(new QGroupBox(QString::fromUtf8("身份验证"), Panel6), "TntGroupBox2",
                          "TElGroupBox");
  auto* authForm = new QFormLayout(auth);
  AuthButtons = new QButtonGroup(auth);
  TntRadioButton7 =
      profilepages::Radio(auth, authForm, AuthButtons, "TntRadioButton7", "允许任何人把我列为好友");
  TntRadioButton8 =
      profilepages::Radio(auth, authForm, AuthButtons, "TntRadioButton8", "需要身份验证");
  TntRadioButton9 =
      profilepages::Radio(auth, authForm, AuthButtons, "TntRadioButton9", "拒绝任何人把我列为好友");
  TntRadioButton7->setChecked(true);
  f->addRow(auth);
  connect(TntRadioButton4, &QRadioButton::clicked, this, &TTntForm10::TntRadioButton4Click);
  connect(TntRadioButton5, &QRadioButton::clicked, this, &TTntForm10::TntRadioButton5Click);
  // The socks5 button shares the http handler: either one enables the proxy settings.
  connect(TntRadioButton6, &QRadioButton::clicked, this, &TTntForm10::TntRadioButton5Click);
}

void TTntForm10::MakeSendingPage() {
  Panel5 = vcl::named(new QWidget(Pages), "Panel5", "TPanel");
  auto* sending = new QVBoxLayout(Panel5);
  sending->addWidget(new QLabel(QString::fromUtf8("正在发送请求。。。"), Panel5), 0,
                     Qt::AlignCenter);
  Pages->addWidget(Panel5);
}

// The panels are in page order, and the index is page + 1, so Start reads entry 0. The page must
// lie between Start and Sending. A page not made yet reads null.
QWidget* TTntForm10::MadePanel(int page) const {
  QWidget* const panels[] = {Panel7, Panel2, Panel3, Panel4, Panel6, Panel5};
  return panels[page + 1];
}

QWidget* TTntForm10::PagePanel(int page) {
  // A page already made is returned as it is, without being translated or reset again.
  if (QWidget* panel = MadePanel(page)) return panel;
  switch (page) {
    case Basic:
      MakeBasicPage();
      break;
    case Contact:
      MakeContactPage();
      break;
    case Personal:
      MakePersonalPage();
      break;
    case Network:
      MakeNetworkPage();
      break;
    // Any page without a case of its own gets the sending page. Start never reaches this switch,
    // because the constructor made its panel.
    default:
      MakeSendingPage();
      break;
  }
  QWidget* panel = MadePanel(page);
  // In the language loaded now, and as empty as a page the last showing reset.
  TranslateForm(panel, nullptr, designName());
  ResetPage(panel);
  return panel;
}

void TTntForm10::MakePages() {
  // Each page not yet made is made here; pages that exist are left untouched.
  for (int page = Basic; page <= Sending; ++page) PagePanel(page);
}

QComboBox* TTntForm10::PortraitBox() {
  // The portrait box lives on the Basic page, so asking for it makes that page first.
  PagePanel(Basic);
  return ComboBox1;
}

// Returns only after the nested loop ends, and always returns 0.
int TTntForm10::ShowModal() {
  TntFormShow();
  // The wizard's own close (cancel, a login under way, the reset) ends the nested loop.
  QMetaObject::invokeMethod(
      this,
      [this] {
        raise();
        activateWindow();
      },
      Qt::QueuedConnection);
  vcl::RunModalLoop(this);
  return 0;
}

void TTntForm10::TntFormShow() {
  ShowPage(Start, TntRadioButton10);
  // Pages not made yet are made empty when first turned to.
  for (int page = Start; page <= Sending; ++page)
    if (QWidget* panel = MadePanel(page)) ResetPage(panel);
  // TntForm11's list and both of its check boxes are cleared each time the wizard opens.
  if (TntForm11) {
    TntForm11->TntComboBox1->setCurrentIndex(-1);
    TntForm11->TntComboBox1->clearEditText();
    TntForm11->TntCheckBox1->setChecked(false);
    TntForm11->TntCheckBox2->setChecked(false);
  }
  // Back is off on the start page. Next and Cancel come on again after MakeRequest turned all
  // three buttons off.
  TntButton1->setEnabled(false);
  TntButton2->setEnabled(true);
  TntButton3->setEnabled(true);
}

// Only the start and network pages get their radio defaults back. The handler calls do the work of
// clicked, so the number edits and the proxy box are disabled again.
void TTntForm10::ResetPage(QWidget* panel) {
  if (panel == Panel7) {
    TntRadioButton10->setChecked(true);
    TntRadioButton10Click();
  }
  if (panel == Panel6) {
    TntRadioButton4->setChecked(true);
    TntRadioButton4Click();
  }
  // findChildren searches the whole page, group boxes included, so the proxy edits and the recover
  // edit are emptied as well.
  for (QLineEdit* e : panel->findChildren<QLineEdit*>()) {
    // The editable lists' own edits are emptied with their lists.
    if (!qobject_cast<QComboBox*>(e->parentWidget())) e->clear();
  }
  if (panel == Panel4) TntMemo1->Clear();
  for (QComboBox* c : panel->findChildren<QComboBox*>()) {
    // The portrait box returns to its first portrait rather than to none, so BasicPageComplete's
    // check on it fails only when the box is empty.
    if (c == ComboBox1) {
      c->setCurrentIndex(c->count() > 0 ? 0 : -1);
      continue;
    }
    c->setCurrentIndex(-1);
    if (c->isEditable()) c->clearEditText();
  }
  // The loop above set every list to no choice; the server list now gets its one host back.
  if (panel == Panel6) TntComboBox9->setCurrentIndex(0);
}

void TTntForm10::ShowPage(int page) {
  // Tag holds the page on show; Next and Back both switch on it.
  Tag = page;
  Pages->setCurrentWidget(PagePanel(page));
}

void TTntForm10::Notice(int line) {
  SocialOut().notice(line, kCheckNoticeTicks);
}

void TTntForm10::TntRadioButton10Click() {
  for (QLineEdit* e : {TntEdit20, TntEdit22}) e->setEnabled(false);
}

void TTntForm10::TntRadioButton11Click() {
  for (QLineEdit* e : {TntEdit20, TntEdit22}) e->setEnabled(true);
  TntEdit20->setFocus();
}

void TTntForm10::TntRadioButton4Click() {
  TntGroupBox1->setEnabled(false);
}

void TTntForm10::TntRadioButton5Click() {
  TntGroupBox1->setEnabled(true);
}

void TTntForm10::TntComboBox3Change(const QString& province) {
  // A municipality's name is copied into the city; any other province leaves the city as it is.
  static const char* const kMunicipalities[] = {"北京市", "上海市", "天津市", "重庆市"};
  for (const char* m : kMunicipalities)
    if (province == QString::fromUtf8(m)) TntEdit5->setText(province);
}

void TTntForm10::ElGraphicButton1ArrowClick() {
  // The picker opens at a fixed offset from the wizard's top-left corner.
  OpenPortraitPicker(TTntForm24::ForWizard, frameGeometry().topLeft() + QPoint(-30, 118), this);
}

void TTntForm10::TntButton3Click() {
  close();
}

// Next stays off here; going back from Sending to Network turns it on again.
void TTntForm10::EnableButtons() {
  TntButton1->setEnabled(true);
  TntButton3->setEnabled(true);
}

bool TTntForm10::BasicPageComplete() {
  // Trimming before the checks makes a country, province or city of blanks only count as empty,
  // and the trimmed text is what goes into the record.
  for (QComboBox* c : {TntComboBox2, TntComboBox3}) c->setEditText(c->currentText().trimmed());
  TntEdit5->setText(TntEdit5->text().trimmed());
  // The age is a whole number here already, so that the request can never fail on it after
  // the buttons are off.
  if (TntEdit1->text().isEmpty() || !registrationwindow_cpp::IsAge(TntEdit2->text()) ||
      TntEdit3->text().isEmpty() || TntEdit4->text().isEmpty() || TntEdit5->text().isEmpty() ||
      TntComboBox1->currentText().isEmpty() || TntComboBox2->currentText().isEmpty() ||
      TntComboBox3->currentText().isEmpty() || ComboBox1->currentIndex() < 0) {
    Notice(67);
    return false;
  }
  // The passwords are compared only after every required field is filled, so a missing field gives
  // notice 67 even when the passwords differ.
  if (TntEdit3->text() != TntEdit4->text()) {
    Notice(68);
    return false;
  }
  return true;
}

bool TTntForm10::NetworkPageComplete() const {
  // A proxy host and a valid port are needed unless no proxy is chosen. The user name and the
  // password must be both given or both empty: a user name without a password fails.
  if (TntComboBox9->currentText().trimmed().isEmpty()) return false;
  if (!TntRadioButton4->isChecked() &&
      (TntEdit13->text().isEmpty() || !registrationwindow_cpp::IsPort(TntEdit16->text())))
    return false;
  return TntEdit17->text().isEmpty() == TntEdit18->text().isEmpty();
}

void TTntForm10::TntButton2Click() {
  switch (Tag) {
    case Start:
      // A new number goes on to the Basic page. An existing number, once its number and password
      // pass, skips straight to the network page.
      if (TntRadioButton10->isChecked()) {
        TntButton1->setEnabled(true);
        ShowPage(Basic, TntEdit1);
        return;
      }
      if (TntEdit20->text().isEmpty() || TntEdit22->text().isEmpty() ||
          !IsUserNumber(TntEdit20->text().toLongLong())) {
        Notice(66);
        return;
      }
      TntButton1->setEnabled(true);
      ShowPage(Network, TntComboBox9);
      return;
    case Basic:
      if (BasicPageComplete()) ShowPage(Contact, TntEdit7);
      return;
    case Contact:
      if (TntEdit7->text().isEmpty()) {
        Notice(67);
      } else if (!IsValidEmail(win::CodePage::encode(TntEdit7->text()))) {
        Notice(70);
      } else {
        ShowPage(Personal, TntEdit12);
      }
      return;
    case Personal:
      // The personal page has no required fields.
      ShowPage(Network, TntComboBox9);
      return;
    case Network:
      if (!NetworkPageComplete()) {
        Notice(67);
        return;
      }
      MakeRequest();
      return;
    // Sending has no next step; Next is off there.
    default:
      return;
  }
}

void TTntForm10::TntButton1Click() {
  switch (Tag) {
    case Basic:
      TntButton1->setEnabled(false);
      ShowPage(Start);
      return;
    case Contact:
      ShowPage(Basic, TntEdit1);
      return;
    case Personal:
      ShowPage(Contact, TntEdit7);
      return;
    case Network:
      // Back returns to the page Next came from: the start page for an existing number, the
      // personal page otherwise.
      if (TntRadioButton11->isChecked()) {
        TntButton1->setEnabled(false);
        ShowPage(Start);
      } else {
        ShowPage(Personal, TntEdit12);
      }
      return;
    // This is reachable only once EnableButtons has turned Back on again after a request.
    case Sending:
      TntButton2->setEnabled(true);
      ShowPage(Network, TntComboBox9);
      return;
    default:
      return;
  }
}

void TTntForm10::ApplyNetworkSettings() {
  LoginRecord& r = LoginAccount.record;
  // The proxy type is the checked button's position, 0 when none is checked, which is the no-proxy
  // row.
  r.setProxyType(static_cast<std::uint8_t>(profilepages::Checked(ProxyGroup, 0)));
  r.setServerHost(TntComboBox9->currentText().trimmed());
  r.setProxyHost(TntEdit13->text());
  r.setProxyUser(TntEdit17->text());
  r.setProxyPassword(TntEdit18->text());
  bool ok = false;
  const int port = TntEdit16->text().toInt(&ok);
  // An empty port gives 0, as does text that is not a number.
  r.setProxyPort(ok ? port : 0);
}

void TTntForm10::FillNewRecord(UserRecord& r) const {
  using registrationwindow_cpp::Number;
  // A portrait box with nothing chosen stores portrait 0.
  r.setPortrait(static_cast<std::uint8_t>(std::max(0, ComboBox1->currentIndex())));
  r.setNickname(TntEdit1->text());
  r.setAge(static_cast<std::uint8_t>(Number(TntEdit2)));
  r.setSexListIndex(TntComboBox1->currentIndex());
  r.setCountry(TntComboBox2->currentText());
  r.setProvince(TntComboBox3->currentText());
  r.setCity(TntEdit5->text());
  r.setRealName(TntEdit6->text());
  r.setZodiac(UserRecord::ListValue(TntComboBox4->currentIndex()));
  r.setBloodType(UserRecord::ListValue(TntComboBox5->currentIndex()));
  r.setHoroscope(UserRecord::ListValue(TntComboBox6->currentIndex()));
  r.setIdCard(TntEdit15->text());
  r.setEmail(TntEdit7->text());
  r.setAddress(TntEdit8->text());
  // An empty post code leaves the record's own value; the profile pages show a post code of 0 as
  // an empty field.
  if (!TntEdit9->text().isEmpty()) r.setPostcode(Number(TntEdit9));
  r.setPhone(TntEdit10->text());
  r.setMobile(TntEdit11->text());
  r.setMobileModel(UserRecord::ListValue(TntComboBox7->currentIndex()));
  r.setAuthMode(static_cast<std::uint8_t>(profilepages::Checked(AuthButtons, 0)));
  r.setPrivacy(static_cast<std::uint8_t>(profilepages::Checked(PrivacyGroup, 0)));
  r.setSchool(TntEdit12->text());
  r.setOccupation(UserRecord::ListValue(TntComboBox8->currentIndex()));
  r.setHomepage(TntEdit14->text());
  r.setTitle(TntEdit19->text());
  if (TntMemo1->HasText()) r.setDescription(TntMemo1->Text());
}

void TTntForm10::MakeRequest() {
  // All three buttons go off first, and the sending page is painted at once, because everything
  // below runs before control returns to the event loop.
  for (QPushButton* b : {TntButton1, TntButton2, TntButton3}) b->setEnabled(false);
  ShowPage(Sending);
  Panel5->repaint();

  // The login account is reset before the new settings and profile go in, so nothing from an
  // earlier attempt stays.
  LoginAccount.Reset();
  ApplyNetworkSettings();
  if (TntRadioButton11->isChecked()) {
    StartExistingLogin();
    return;
  }
  UserRecord own;
  FillNewRecord(own);
  LoginAccount.record.setProfile(own);
  const QByteArray digest = LoginRecord::PasswordDigestOf(TntEdit3->text());
  LoginAccount.record.setPasswordDigest(digest);
  // A short version of "1.2" gives major 1 and minor 2; a part that is missing gives 0.
  const QStringList version = CurrentProgramVersion().shortVersion.split('.');
  Session.login.registrationFrame = BuildServerFrame(
      FrameRegister,
      RegistrationFrameBody(version.value(0).toInt(), version.value(1).toInt(), digest, own));
  // The registration frame and the pending action are set before connect, which is always the last
  // step.
  BeginLoginAttempt();
  Session.connectPhase = 0;
  SocialOut().cycleIcons(true);
  Session.login.pendingAction = 'R';
  SocialOut().connect();
}

void TTntForm10::StartExistingLogin() {
  constexpr auto kNeverSynchronised = static_cast<std::uint8_t>(SessionReplies::kNeverSynchronised);
  // Nine digits at most, so the number always fits in 32 bits.
  const std::int32_t number = TntEdit20->text().toInt();
  LoginAccount.record.profile().setUserID(number);
  const QByteArray digest = LoginRecord::PasswordDigestOf(TntEdit22->text());
  // A number with a row here keeps the lists it has; its own profile comes again.
  LoginAccount.InfoStamp = LoginAccount.FriendStamp = LoginAccount.BlackStamp = kNeverSynchronised;
  // Refresh first, so the lookup sees the table's current rows. Without an open table, or without
  // a row for the number, all three stamps stay at never synchronised.
  if (Form37 && Form37->DBISAMTable1.Active()) {
    db::Table& user = Form37->DBISAMTable1;
    user.Refresh();
    if (user.Locate({QStringLiteral("ID")}, {number})) {
      LoginAccount.FriendStamp =
          static_cast<std::uint8_t>(user.FieldByName(QStringLiteral("FriendStamp")).AsInteger());
      LoginAccount.BlackStamp =
          static_cast<std::uint8_t>(user.FieldByName(QStringLiteral("BlackStamp")).AsInteger());
    }
  }
  // The wizard closes before the login starts, so its modal loop is already over when the login
  // begins.
  close();
  SocialOut().startLogin(true, PresenceOnline, digest, true);
}
