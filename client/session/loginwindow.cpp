#include "client/session/loginwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "client/l10n/language.h"
#include "client/roles/mediadevices.h"
#include "client/roles/udpregistrar.h"
#include "client/seam/debuglog.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/role.h"
#include "client/seam/timerpool.h"
#include "client/session/accountoptions.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/liststamps.h"
#include "client/store/timestamps.h"
#include "platform/vcl/trayicon.h"

QPointer<TTntForm11> TntForm11;

namespace {

db::Table* userTable() {
  return Form37 ? &Form37->DBISAMTable1 : nullptr;
}

// Goes to the row of `user` whose ID is `number`; false when there is none.
bool locateAccount(int number) {
  db::Table* user = userTable();
  if (!user || !user->Active()) return false;
  try {
    return user->Locate({QStringLiteral("ID")}, {number});
  } catch (const db::Error&) {
    return false;
  }
}

void loadStamps(db::Table& user) {
  LoginAccount.InfoStamp = static_cast<std::uint8_t>(user.FieldByName("InfoStamp").AsInteger());
  LoginAccount.FriendStamp = static_cast<std::uint8_t>(user.FieldByName("FriendStamp").AsInteger());
  LoginAccount.BlackStamp = static_cast<std::uint8_t>(user.FieldByName("BlackStamp").AsInteger());
}

std::uint8_t wantedStatus(const QCheckBox* invisible) {
  return invisible->isChecked() ? PresenceInvisible : PresenceOnline;
}

// Arms the main window's timer item `index`, while there is a main window.
void armTimerItem(int index) {
  if (TQVTimerItem* item = TimerItem(index)) item->SetEnabled(true);
}

}  // namespace

TTntForm11::TTntForm11(QWidget* parent)
    : TTntForm(QStringLiteral("TntForm11"), parent,
               Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint) {
  setWindowTitle(QString::fromUtf8("用户登录"));
  TntLabel1 = vcl::named(new QLabel(QString::fromUtf8("用户号码"), this), "TntLabel1", "TElLabel");
  TntLabel2 = vcl::named(new QLabel(QString::fromUtf8("用户口令"), this), "TntLabel2", "TElLabel");
  TntComboBox1 = vcl::named(new QComboBox(this), "TntComboBox1", "TTntComboBox");
  TntComboBox1->setEditable(true);
  TntComboBox1->setInsertPolicy(QComboBox::NoInsert);
  TntComboBox1->lineEdit()->setMaxLength(kMaxNumberLength);
  // Typed keys are filtered below; the validator also keeps pasted text to digits.
  TntComboBox1->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,9}")), TntComboBox1));
  TntEdit1 = vcl::named(new QLineEdit(this), "TntEdit1", "TTntEdit");
  TntEdit1->setMaxLength(kMaxPasswordLength);
  TntEdit1->setEchoMode(QLineEdit::Password);
  TntCheckBox1 =
      vcl::named(new QCheckBox(QString::fromUtf8("记住密码"), this), "TntCheckBox1", "TElCheckBox");
  TntCheckBox2 =
      vcl::named(new QCheckBox(QString::fromUtf8("隐身登录"), this), "TntCheckBox2", "TElCheckBox");
  TntButton1 =
      vcl::named(new QPushButton(QString::fromUtf8("登录"), this), "TntButton1", "TElPopupButton");
  TntButton2 =
      vcl::named(new QPushButton(QString::fromUtf8("取消"), this), "TntButton2", "TElPopupButton");
  TntButton3 = vcl::named(new QPushButton(QString::fromUtf8("注册向导"), this), "TntButton3",
                          "TElPopupButton");
  TntButton1->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 14, 16, 12);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  grid->addWidget(TntLabel1, 0, 0);
  grid->addWidget(TntComboBox1, 0, 1, 1, 2);
  grid->addWidget(TntLabel2, 1, 0);
  grid->addWidget(TntEdit1, 1, 1, 1, 2);
  auto* options = new QHBoxLayout;
  options->addWidget(TntCheckBox1);
  options->addWidget(TntCheckBox2);
  options->addStretch(1);
  grid->addLayout(options, 2, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(TntButton3);
  buttons->addStretch(1);
  buttons->addWidget(TntButton1);
  buttons->addWidget(TntButton2);
  grid->addLayout(buttons, 3, 0, 1, 3);
  setFixedSize(360, 170);

  connect(TntComboBox1->lineEdit(), &QLineEdit::textEdited, this,
          [this] { TntComboBox1Change(TntComboBox1); });
  connect(TntComboBox1, &QComboBox::activated, this, [this] { TntComboBox1Change(TntComboBox1); });
  connect(TntButton1, &QPushButton::clicked, this, &TTntForm11::TntButton1Click);
  connect(TntButton2, &QPushButton::clicked, this, &TTntForm11::TntButton2Click);
  connect(TntButton3, &QPushButton::clicked, this, &TTntForm11::TntButton3Click);
  TntComboBox1->lineEdit()->installEventFilter(this);
  TntEdit1->installEventFilter(this);

  TranslateNewForm(this);
  FormCreate();
}

int TTntForm11::ShowModal() {
  // The dialog's own close ends the nested loop.
  vcl::RunModalLoop(this);
  // Logged in, cancelled or closed: without a tray to come back through, the main window is
  // what stays on screen.
  if (!vcl::TrayIcon::available()) ShowMainWindow();
  return 0;
}

void TTntForm11::closeDialog() {
  hide();
  close();
}

bool TTntForm11::TntComboBox1KeyDown(int key, Qt::KeyboardModifiers modifiers,
                                     const QString& text) {
  // Enter logs in and Tab moves on, as in any dialog; everything else that is not a digit or
  // Backspace (cursor and delete keys, letters, shortcuts) does nothing in the account box.
  switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      return false;
    default:
      break;
  }
  const bool digit = text.size() == 1 && text[0] >= '0' && text[0] <= '9';
  return !(digit && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)));
}

bool TTntForm11::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return TTntForm::eventFilter(watched, e);
  auto* k = static_cast<QKeyEvent*>(e);
  if (watched == TntComboBox1->lineEdit())
    return TntComboBox1KeyDown(k->key(), k->modifiers(), k->text());
  return TTntForm::eventFilter(watched, e);
}

void TTntForm11::keyPressEvent(QKeyEvent* e) {
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) {
    TTntForm::keyPressEvent(e);
    return;
  }
  auto* focused = qobject_cast<QPushButton*>(focusWidget());
  (focused && focused->isEnabled() ? focused : TntButton1)->click();
  e->accept();
}

void TTntForm11::TntComboBox1Change(QObject*) {
  const QString text = TntComboBox1->currentText();
  if (text.isEmpty()) return;
  Session.accountLoaded.store(false);
  ShowAccountNumber(QString());
  CloseServerConnection();

  bool ok = false;
  const int number = text.toInt(&ok);
  db::Table* user = userTable();
  const bool found = ok && locateAccount(number);
  std::optional<LoginRecord> record;
  if (found) record = LoginRecord::fromBytes(user->FieldByName("record").AsBytes());
  if (!record) {
    TntCheckBox1->setChecked(false);
    TntCheckBox2->setChecked(false);
    // A stored account whose record is missing or unreadable still gets the dialog, where its
    // password logs it in (and the login stores the record again); without it a start-up
    // would end with no window at all.
    if (found) armTimerItem(0);
    return;
  }

  try {
    LoginAccount.record = *record;
    CurrentOptions.noSound = user->FieldByName("noSound").AsBoolean();
    CurrentOptions.autoLeave = user->FieldByName("autoLeave").AsBoolean();
    CurrentOptions.autoAnswer = user->FieldByName("autoAnswer").AsBoolean();
    CurrentOptions.noStrangerMsg = user->FieldByName("noStrangerMsg").AsBoolean();
    Role<UdpRegistrar>::Get().SetVideoPort(
        static_cast<std::uint16_t>(user->FieldByName("videoPort").AsInteger()));
    // A stamp a server once sent may be no date; the login would send it back.
    Session.sysMsgStamp = user->FieldByName("sysMsgStamp").AsDateTime();
    if (!IsPlausibleTime(Session.sysMsgStamp)) {
      DebugLog(QStringLiteral("stored notice time %1 is no date; 1 January 1980 instead")
                   .arg(Session.sysMsgStamp));
      Session.sysMsgStamp = kEarliestTime;
    }
    const int videoCount = Role<MediaDevices>::Get().VideoDeviceCount();
    const int audioInCount = Role<MediaDevices>::Get().AudioInputDeviceCount();
    // Outputs are counted apart from inputs: a machine may have speakers and no microphone.
    const int audioOutCount = Role<MediaDevices>::Get().AudioOutputDeviceCount();
    CurrentOptions.vDevice = ClampDeviceIndex(user->FieldByName("vDevice").AsInteger(), videoCount);
    CurrentOptions.aInDevice =
        ClampDeviceIndex(user->FieldByName("aInDevice").AsInteger(), audioInCount);
    CurrentOptions.aOutDevice =
        ClampDeviceIndex(user->FieldByName("aOutDevice").AsInteger(), audioOutCount);
    LoginAccount.record.profile().setUserID(user->FieldByName("ID").AsInteger());
    loadStamps(*user);
    TntCheckBox2->setChecked(user->FieldByName("hideLogin").AsBoolean());
    if (!user->FieldByName("autoLogin").AsBoolean()) {
      TntCheckBox1->setChecked(false);
      armTimerItem(0);
      return;
    }
  } catch (const db::Error&) {
    return;  // reported by the table layer
  }

  TntCheckBox1->setChecked(true);
  if (isVisible()) closeDialog();
  // With the stored digest, StartLogin marks the account loaded and shows its number.
  StartLogin(true, wantedStatus(TntCheckBox2), LoginAccount.record.passwordDigest(), false);
}

void TTntForm11::TntButton1Click() {
  const int state = Session.state.load();
  if (Session.loginAttempt || (state != SessionClosed && state != SessionLoggedIn)) return;
  if (const TQVTimerItem* timeout = TimerItem(15); timeout && timeout->Enabled()) return;
  if (TntEdit1->text().isEmpty() || TntComboBox1->currentText().isEmpty()) return;
  bool ok = false;
  const int number = TntComboBox1->currentText().toInt(&ok);
  if (!ok || number <= 0) return;

  const QByteArray digest = LoginRecord::PasswordDigestOf(TntEdit1->text());
  TntEdit1->clear();
  closeDialog();

  const std::uint8_t status = wantedStatus(TntCheckBox2);
  if (locateAccount(number)) {
    LoginAccount.record.profile().setUserID(number);
    try {
      loadStamps(*userTable());
    } catch (const db::Error&) {
    }
    StartLogin(true, status, digest, false);
    return;
  }
  // An account new to this machine keeps the network settings in use but nothing of the
  // profile of the account that was selected before.
  ResetOptions();
  LoginAccount.record.setProfile(UserRecord());
  LoginAccount.record.profile().setUserID(number);
  LoginAccount.InfoStamp = LoginAccount.FriendStamp = LoginAccount.BlackStamp =
      kStampNeverSynchronised;
  StartLogin(true, status, digest, true);
}

void TTntForm11::TntButton2Click() {
  closeDialog();
}

void TTntForm11::TntButton3Click() {
  closeDialog();
  armTimerItem(14);
}
