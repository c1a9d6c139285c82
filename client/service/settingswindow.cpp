/*
 * Builds the settings dialog's three pages and wires its controls, then moves values between them
 * and the account's login record, its row in table `user` and the shared options. Fill loads every
 * control. OK checks the network values first, applies them to the login record, copies the
 * options into CurrentOptions and another form's boxes, and writes the row. Cancel only closes.
 * Start with the system and the video port take effect at once from their own handlers, not
 * through OK, and SettingsDialog rebuilds the single instance whenever its guarded pointer is
 * null.
 */
#include "client/service/settingswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

#include "client/calls/callcomponents.h"
#include "client/calls/udpregistration.h"
#include "client/l10n/language.h"
#include "client/roles/callcontrol.h"
#include "client/seam/role.h"
#include "client/service/networksettings.h"
#include "client/service/servicewidgets.h"
#include "client/service/servicewindow.h"
#include "client/session/accountoptions.h"
#include "client/session/connection.h"
#include "client/session/loginwindow.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/ui/notices.h"
#include "platform/net/udpsocket.h"
#include "platform/win/codepage.h"

// A guarded pointer becomes null when the dialog is deleted, so SettingsDialog builds a new one on
// the next call.
QPointer<TTntForm19> TntForm19;

TTntForm19* SettingsDialog() {
  if (!TntForm19) TntForm19 = new TTntForm19;
  return TntForm19;
}

namespace settingswindow_cpp {

// Labels sit 3 pixels below the given top so their text lines up with a 21-pixel edit placed at
// the same top.
QLabel* Label(QWidget* parent, const char* name, const char* text, int left, int top) {
  auto* l = vcl::named(new QLabel(QString::fromUtf8(text), parent), name, "TElLabel");
  l->setGeometry(left, top + 3, 150, 16);
  return l;
}

QLineEdit* Edit(QWidget* parent, const char* name, const char* cls, int maxLength, int left,
                int top, int width) {
  auto* e = vcl::named(new QLineEdit(parent), name, cls);
  e->setMaxLength(maxLength);
  e->setGeometry(left, top, width, 21);
  return e;
}

// Every box starts 16 pixels in and is 360 wide, so only its top varies between the general page's
// rows.
QCheckBox* Box(QWidget* parent, const char* name, const char* cls, const char* text, int top) {
  auto* b = vcl::named(new QCheckBox(QString::fromUtf8(text), parent), name, cls);
  b->setGeometry(16, top, 360, 18);
  return b;
}

// Digits only, also for pasted text (a key filter alone would let a paste through).
void DigitsOnly(QLineEdit* e) {
  // Five digits allow values up to 99999, so a typed port above 65535 still has to be refused by
  // whatever reads the box.
  e->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), e));
}

// The account's row in table `user`, positioned; null when there is none.
db::Table* AccountRow() {
  // Locate moves the shared table's cursor, so the returned pointer is that table itself; any
  // later Locate on it changes which row an Edit and Post will touch.
  if (!Form37) return nullptr;
  db::Table& user = Form37->DBISAMTable1;
  if (!user.Active() || !user.Locate({QStringLiteral("ID")}, {OwnUserNumber()})) return nullptr;
  return &user;
}

// A missing row reads as false for every flag, so Fill shows all those boxes clear.
bool RowFlag(db::Table* row, const char* field) {
  return row && row->FieldByName(QString::fromLatin1(field)).AsBoolean();
}

AutoRunner* StartWithSystem() {
  return Form2 ? &Form2->AutoRunner1 : nullptr;
}

// With no account row nothing is written, and the port the caller set stays in memory only.
void StoreVideoPort(quint16 port) {
  if (db::Table* row = AccountRow()) {
    row->Edit();
    row->FieldByName(QStringLiteral("videoPort")).SetAsInteger(port);
    row->Post();
  }
}

}  // namespace settingswindow_cpp

using namespace settingswindow_cpp;

TTntForm19::TTntForm19(QWidget* parent) : TTntForm(QStringLiteral("TntForm19"), parent) {
  MakeFixedWindow(this, "系统设置", 405, 292);
  TntPageControl1 = vcl::named(new QTabWidget(this), "TntPageControl1", "TTntPageControl");
  TntPageControl1->setGeometry(8, 8, 389, 244);
  TntTabSheet1 = vcl::named(new QWidget, "TntTabSheet1", "TElTabSheet");
  TntTabSheet2 = vcl::named(new QWidget, "TntTabSheet2", "TElTabSheet");
  TntTabSheet3 = vcl::named(new QWidget, "TntTabSheet3", "TElTabSheet");
  TntPageControl1->addTab(TntTabSheet1, QString::fromUtf8("网络设置"));
  TntPageControl1->addTab(TntTabSheet2, QString::fromUtf8("综合设置"));
  TntPageControl1->addTab(TntTabSheet3, QString::fromUtf8("连接设置"));

  // Network.
  TntLabel1 = Label(TntTabSheet1, "TntLabel1", "服务器地址", 12, 10);
  TntComboBox9 = vcl::named(new QComboBox(TntTabSheet1), "TntComboBox9", "TTntComboBox");
  TntComboBox9->setEditable(true);
  TntComboBox9->addItem(QString::fromLatin1(kDefaultServerHost));
  TntComboBox9->lineEdit()->setMaxLength(31);
  TntComboBox9->setGeometry(120, 10, 240, 21);
  TntRadioButton4 = vcl::named(new QRadioButton(QString::fromUtf8("不使用代理"), TntTabSheet1),
                               "TntRadioButton4", "TElRadioButton");
  TntRadioButton4->setGeometry(12, 40, 110, 18);
  TntRadioButton5 = vcl::named(new QRadioButton(QString::fromUtf8("使用http代理"), TntTabSheet1),
                               "TntRadioButton5", "TElRadioButton");
  TntRadioButton5->setGeometry(124, 40, 120, 18);
  TntRadioButton6 = vcl::named(new QRadioButton(QString::fromUtf8("使用socks5代理"), TntTabSheet1),
                               "TntRadioButton6", "TElRadioButton");
  TntRadioButton6->setGeometry(248, 40, 130, 18);
  TntRadioButton4->setChecked(true);
  TntGroupBox7 = vcl::named(new QGroupBox(TntTabSheet1), "TntGroupBox7", "TElGroupBox");
  TntGroupBox7->setGeometry(8, 64, 368, 140);
  TntLabel2 = Label(TntGroupBox7, "TntLabel2", "代理地址", 8, 10);
  TntEdit13 = Edit(TntGroupBox7, "TntEdit13", "TTntEdit", 31, 112, 10, 240);
  TntLabel3 = Label(TntGroupBox7, "TntLabel3", "代理端口", 8, 40);
  TntEdit16 = Edit(TntGroupBox7, "TntEdit16", "TTntEdit", 5, 112, 40, 80);
  TntEdit16->setText(QStringLiteral("1080"));
  DigitsOnly(TntEdit16);
  TntLabel4 = Label(TntGroupBox7, "TntLabel4", "代理用户", 8, 70);
  TntEdit17 = Edit(TntGroupBox7, "TntEdit17", "TTntEdit", 16, 112, 70, 240);
  TntLabel5 = Label(TntGroupBox7, "TntLabel5", "代理密码", 8, 100);
  TntEdit18 = Edit(TntGroupBox7, "TntEdit18", "TTntEdit", 16, 112, 100, 240);
  TntEdit18->setEchoMode(QLineEdit::Password);

  // General.
  TntCheckBox1 = Box(TntTabSheet2, "TntCheckBox1", "TElCheckBox", "自动登录", 12);
  TntCheckBox2 = Box(TntTabSheet2, "TntCheckBox2", "TElCheckBox", "隐身登录", 36);
  TntCheckBox3 = Box(TntTabSheet2, "TntCheckBox3", "TElCheckBox", "自动应答", 60);
  TntCheckBox4 = Box(TntTabSheet2, "TntCheckBox4", "TElCheckBox", "禁止声音", 84);
  ElCheckBox1 = Box(TntTabSheet2, "ElCheckBox1", "TElCheckBox", "视窗启动时自动运行", 108);
  ElCheckBox2 = Box(TntTabSheet2, "ElCheckBox2", "TElCheckBox", "拒绝陌生人消息", 132);
  ElCheckBox3 =
      Box(TntTabSheet2, "ElCheckBox3", "TElCheckBox", "10分钟鼠标键盘无动作切换到离开状态", 156);

  // Connection.
  TntLabel6 = Label(TntTabSheet3, "TntLabel6", "视频连接端口映射(UDP)", 12, 16);
  TntLabel6->setFixedWidth(180);
  Edit1 = Edit(TntTabSheet3, "Edit1", "TEdit", 5, 196, 16, 80);
  DigitsOnly(Edit1);
  TntButton3 = vcl::named(new QPushButton(QString::fromUtf8("设置"), TntTabSheet3), "TntButton3",
                          "TElPopupButton");
  TntButton3->setGeometry(196, 48, 75, 23);
  TntButton5 = vcl::named(new QPushButton(QString::fromUtf8("清除"), TntTabSheet3), "TntButton5",
                          "TElPopupButton");
  TntButton5->setGeometry(280, 48, 75, 23);

  TntButton1 =
      vcl::named(new QPushButton(QString::fromUtf8("确定"), this), "TntButton1", "TElPopupButton");
  TntButton1->setGeometry(234, 260, 75, 23);
  TntButton2 =
      vcl::named(new QPushButton(QString::fromUtf8("取消"), this), "TntButton2", "TElPopupButton");
  TntButton2->setGeometry(318, 260, 75, 23);

  connect(TntButton1, &QPushButton::clicked, this, &TTntForm19::TntButton1Click);
  connect(TntButton2, &QPushButton::clicked, this, &TTntForm19::TntButton2Click);
  connect(TntRadioButton4, &QRadioButton::clicked, this, &TTntForm19::TntRadioButton4Click);
  connect(TntRadioButton5, &QRadioButton::clicked, this, &TTntForm19::TntRadioButton5Click);
  // Both proxy kinds share one handler, because either one needs the proxy boxes enabled.
  connect(TntRadioButton6, &QRadioButton::clicked, this, &TTntForm19::TntRadioButton5Click);
  // Each of the three boxes runs the same handler, which applies ElCheckBox1's state to start with
  // the system whichever box was clicked.
  for (QCheckBox* b : {ElCheckBox1, ElCheckBox2, ElCheckBox3})
    connect(b, &QCheckBox::clicked, this, &TTntForm19::ElCheckBox1Click);
  connect(TntButton3, &QPushButton::clicked, this, &TTntForm19::TntButton3Click);
  connect(TntButton5, &QPushButton::clicked, this, &TTntForm19::TntButton5Click);

  TranslateWindow(this);
  // setChecked emits no clicked signal, so the handler is called directly to grey out the proxy
  // boxes for the initial no-proxy choice.
  TntRadioButton4Click();
}

void TTntForm19::Fill() {
  const LoginRecord& r = LoginAccount.record;
  // The host the connection uses: a record that names none connects to the default one.
  TntComboBox9->setEditText(ServerHostOf(r.serverHost()));
  TntRadioButton4->setChecked(r.proxyType() == LoginRecord::ProxyDirect);
  TntRadioButton5->setChecked(r.proxyType() == LoginRecord::ProxyHttp);
  TntRadioButton6->setChecked(r.proxyType() == LoginRecord::ProxySocks5);
  // Checking the radio buttons from code fires no clicked handler, so the matching handler is
  // called here to set the proxy boxes' state.
  if (r.proxyType() == LoginRecord::ProxyDirect)
    TntRadioButton4Click();
  else
    TntRadioButton5Click();
  TntEdit13->setText(r.proxyHost());
  // A stored port of 0 shows an empty box rather than "0".
  TntEdit16->setText(r.proxyPort() == 0 ? QString() : QString::number(r.proxyPort()));
  TntEdit17->setText(r.proxyUser());
  TntEdit18->setText(r.proxyPassword());
  db::Table* row = AccountRow();
  TntCheckBox1->setChecked(RowFlag(row, "autoLogin"));
  TntCheckBox2->setChecked(RowFlag(row, "hideLogin"));
  TntCheckBox3->setChecked(RowFlag(row, "autoAnswer"));
  TntCheckBox4->setChecked(RowFlag(row, "noSound"));
  ElCheckBox3->setChecked(RowFlag(row, "autoLeave"));
  ElCheckBox2->setChecked(RowFlag(row, "noStrangerMsg"));
  AutoRunner* run = StartWithSystem();
  // Without the main form's runner the box shows clear.
  ElCheckBox1->setChecked(run && run->AutoRun());
  Edit1->setText(QString::number(Registration.videoPort));
}

void TTntForm19::showEvent(QShowEvent* e) {
  TTntForm::showEvent(e);
  // Each time the dialog is shown it returns to the network page, whichever page was in front when
  // it was last closed.
  TntFormShow();
}

void TTntForm19::TntFormShow() {
  TntPageControl1->setCurrentWidget(TntTabSheet1);
}

void TTntForm19::ProxyBoxesEnabled(bool enabled) {
  // Besides disabling the group, each edit's background switches between the base and button
  // colours so that a disabled box looks greyed.
  const QColor colour = palette().color(enabled ? QPalette::Base : QPalette::Button);
  for (QLineEdit* e : {TntEdit13, TntEdit16, TntEdit17, TntEdit18}) {
    QPalette p = e->palette();
    p.setColor(QPalette::Base, colour);
    e->setPalette(p);
  }
  TntGroupBox7->setEnabled(enabled);
}

void TTntForm19::TntRadioButton4Click() {
  ProxyBoxesEnabled(false);
}

void TTntForm19::TntRadioButton5Click() {
  ProxyBoxesEnabled(true);
}

void TTntForm19::TntButton1Click() {
  NetworkSettings s;
  s.serverHost = TntComboBox9->currentText();
  // A checked HTTP button takes precedence over SOCKS5, and with neither checked the connection is
  // direct.
  s.proxyType = TntRadioButton5->isChecked()   ? LoginRecord::ProxyHttp
                : TntRadioButton6->isChecked() ? LoginRecord::ProxySocks5
                                               : LoginRecord::ProxyDirect;
  s.proxyHost = TntEdit13->text();
  s.proxyPort = TntEdit16->text();
  s.proxyUser = TntEdit17->text();
  s.proxyPassword = TntEdit18->text();
  const int codePage = win::CodePage::ansi();
  // The system's ANSI code page goes to both the check and the apply so they judge the texts the
  // same way; a refused field stops OK before anything is changed.
  if (const NetworkField fault = NetworkSettingsFault(s, codePage); fault != NetworkField::None) {
    ShowRefusedField(fault);
    return;
  }
  ApplyNetworkSettings(s, LoginAccount.record, codePage);
  const bool autoLogin = TntCheckBox1->isChecked();
  const bool hideLogin = TntCheckBox2->isChecked();
  // The two log-in choices are mirrored into TntForm11's boxes when that form exists, and
  // otherwise they reach only the row.
  if (TntForm11) {
    TntForm11->TntCheckBox1->setChecked(autoLogin);
    TntForm11->TntCheckBox2->setChecked(hideLogin);
  }
  CurrentOptions.autoAnswer = TntCheckBox3->isChecked();
  CurrentOptions.noSound = TntCheckBox4->isChecked();
  CurrentOptions.autoLeave = ElCheckBox3->isChecked();
  CurrentOptions.noStrangerMsg = ElCheckBox2->isChecked();
  if (Form37) {
    db::Table& user = Form37->DBISAMTable1;
    // The table is refreshed before AccountRow locates the account, so the edit starts from the
    // rows as they are currently stored.
    if (user.Active()) user.Refresh();
  }
  // With no account row, the options stay in CurrentOptions only.
  if (db::Table* row = AccountRow()) {
    row->Edit();
    // The digest logs in like the password: the row keeps it only while it is remembered.
    row->FieldByName(QStringLiteral("record"))
        .SetAsBytes(StoredAccountRecord(LoginAccount.record, autoLogin));
    row->FieldByName(QStringLiteral("autoLogin")).SetAsBoolean(autoLogin);
    row->FieldByName(QStringLiteral("hideLogin")).SetAsBoolean(hideLogin);
    row->FieldByName(QStringLiteral("autoAnswer")).SetAsBoolean(CurrentOptions.autoAnswer);
    row->FieldByName(QStringLiteral("noSound")).SetAsBoolean(CurrentOptions.noSound);
    row->FieldByName(QStringLiteral("autoLeave")).SetAsBoolean(CurrentOptions.autoLeave);
    row->FieldByName(QStringLiteral("noStrangerMsg")).SetAsBoolean(CurrentOptions.noStrangerMsg);
    row->Post();
  }
  close();
}

void TTntForm19::ShowRefusedField(NetworkField field) {
  const std::pair<QLabel*, QWidget*> boxes[] = {{TntLabel1, TntComboBox9},
                                                {TntLabel2, TntEdit13},
                                                {TntLabel3, TntEdit16},
                                                {TntLabel4, TntEdit17},
                                                {TntLabel5, TntEdit18}};
  // The field's value less one indexes the table, so the NetworkField members used here must run
  // from 1 in this order, and callers pass only a refused field, never None.
  const auto& [label, box] = boxes[static_cast<int>(field) - 1];
  // Every box OK checks is on the network page; OK may be pressed on any page.
  TntPageControl1->setCurrentWidget(TntTabSheet1);
  box->setFocus();
  // %1 becomes the box's label and %2 the network tab's own text, so both follow the translated
  // captions.
  ShowNotice(0, 0,
             MessageLine(kRefusedFieldLine)
                 .replace(QLatin1String("%1"), label->text())
                 .replace(QLatin1String("%2"),
                          TntPageControl1->tabText(TntPageControl1->indexOf(TntTabSheet1))),
             MessageLine(0), 18);
}

void TTntForm19::TntButton2Click() {
  close();
}

void TTntForm19::ElCheckBox1Click() {
  AutoRunner* run = StartWithSystem();
  // Without a runner the state is false, so the box ends up unchecked.
  const bool state = run ? run->SetAutoRun(ElCheckBox1->isChecked()) : false;
  // What the registry holds now, which may differ from what was asked for.
  const QSignalBlocker block(ElCheckBox1);
  ElCheckBox1->setChecked(state);
}

void TTntForm19::TntButton3Click() {
  if (!Session.accountLoaded.load()) {
    ShowNoticeLine(94);
    return;
  }
  const qint64 typed = TypedPort(Edit1->text()).value_or(0);
  if (typed > 65535) {
    ShowNoticeLine(67);
    return;
  }
  const auto port = static_cast<quint16>(typed);
  Registration.videoPort = port;
  // Port 0 leaves the socket and the UDP registration alone, but it is still stored and, when
  // logged in, sent like any other port.
  if (port != 0) {
    if (net::UdpSocket* socket = CallUdpSocket()) socket->bind(port);
    SendUdpRegistrationChecked(true);
  }
  StoreVideoPort(port);
  if (Session.state.load() == SessionLoggedIn) Role<CallControl>::Get().SendVideoPort();
}

void TTntForm19::TntButton5Click() {
  if (!Session.accountLoaded.load()) {
    ShowNoticeLine(94);
    return;
  }
  Registration.videoPort = 0;
  Edit1->setText(QStringLiteral("0"));
  // Unlike setting port 0 from the box, clearing rebinds the call socket to 0 and sends the
  // registration three times before storing the port.
  if (net::UdpSocket* socket = CallUdpSocket()) socket->bind(0);
  for (int i = 0; i < 3; ++i) SendUdpRegistration(true);
  StoreVideoPort(0);
  if (Session.state.load() == SessionLoggedIn) Role<CallControl>::Get().SendVideoPort();
}
