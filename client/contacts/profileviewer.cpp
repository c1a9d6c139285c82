#include "client/contacts/profileviewer.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "client/l10n/language.h"
#include "client/store/userrecord.h"

namespace profileviewer_cpp {

QLineEdit* Edit(QWidget* page, QFormLayout* form, const char* name, const char* label) {
  auto* e = vcl::named(new QLineEdit(page), name, "TTntEdit");
  e->setReadOnly(true);
  if (form) form->addRow(QString::fromUtf8(label), e);
  return e;
}

QComboBox* Combo(QWidget* page, QFormLayout* form, const char* name, const char* label,
                 bool editable = false) {
  auto* c = vcl::named(new QComboBox(page), name, "TTntComboBox");
  c->setEditable(editable);
  form->addRow(QString::fromUtf8(label), c);
  return c;
}

QRadioButton* Radio(QWidget* page, QFormLayout* form, QButtonGroup* group, const char* name,
                    const char* label) {
  auto* r = vcl::named(new QRadioButton(QString::fromUtf8(label), page), name, "TTntRadioButton");
  group->addButton(r);
  form->addRow(QString(), r);
  return r;
}

// A list choice from a record: an index the list does not hold shows no choice.
void Choose(QComboBox* list, int index) {
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void Check(std::initializer_list<QRadioButton*> buttons, int value) {
  int i = 0;
  for (QRadioButton* b : buttons) b->setChecked(i++ == value);
}

}  // namespace profileviewer_cpp

TTntForm17::TTntForm17(std::int32_t number, int portraits)
    : TTntForm(QStringLiteral("TntForm17")), number_(number) {
  using namespace profileviewer_cpp;
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8("查看资料"));
  auto* root = new QVBoxLayout(this);
  TntPageControl1 = vcl::named(new QTabWidget(this), "TntPageControl1", "TTntPageControl");
  root->addWidget(TntPageControl1);

  auto* basic = new QWidget(TntPageControl1);
  auto* f1 = new QFormLayout(basic);
  TntEdit3 = Edit(basic, f1, "TntEdit3", "号码");
  ComboBox1 = Combo(basic, f1, "ComboBox1", "头像");
  for (int i = 0; i < portraits; ++i) ComboBox1->addItem(QString::number(i));
  TntEdit1 = Edit(basic, f1, "TntEdit1", "昵称");
  TntEdit2 = Edit(basic, f1, "TntEdit2", "年龄");
  TntComboBox1 = Combo(basic, f1, "TntComboBox1", "性别");
  TntComboBox2 = Combo(basic, f1, "TntComboBox2", "国家", true);
  TntComboBox3 = Combo(basic, f1, "TntComboBox3", "省份", true);
  TntEdit5 = Edit(basic, f1, "TntEdit5", "城市");
  TntEdit19 = Edit(basic, f1, "TntEdit19", "签名");
  TntEdit21 = Edit(basic, f1, "TntEdit21", "电子邮件");
  TntEdit15 = Edit(basic, nullptr, "TntEdit15", "");
  TntEdit15->hide();
  TntPageControl1->addTab(basic, QString::fromUtf8("基本资料"));

  auto* more = new QWidget(TntPageControl1);
  auto* f2 = new QFormLayout(more);
  TntEdit6 = Edit(more, f2, "TntEdit6", "真实姓名");
  TntComboBox4 = Combo(more, f2, "TntComboBox4", "生肖");
  TntComboBox5 = Combo(more, f2, "TntComboBox5", "血型");
  TntComboBox6 = Combo(more, f2, "TntComboBox6", "星座");
  TntEdit12 = Edit(more, f2, "TntEdit12", "毕业院校");
  TntComboBox8 = Combo(more, f2, "TntComboBox8", "职业");
  TntEdit14 = Edit(more, f2, "TntEdit14", "个人主页");
  TntMemo1 = vcl::named(new QPlainTextEdit(more), "TntMemo1", "TTntMemo");
  TntMemo1->setReadOnly(true);
  f2->addRow(QString::fromUtf8("个人说明"), TntMemo1);
  TntPageControl1->addTab(more, QString::fromUtf8("详细资料"));

  auto* contact = new QWidget(TntPageControl1);
  auto* f3 = new QFormLayout(contact);
  TntEdit7 = Edit(contact, f3, "TntEdit7", "电子邮件");
  TntEdit8 = Edit(contact, f3, "TntEdit8", "联系地址");
  TntEdit9 = Edit(contact, f3, "TntEdit9", "邮政编码");
  TntEdit10 = Edit(contact, f3, "TntEdit10", "电话");
  TntEdit11 = Edit(contact, f3, "TntEdit11", "手机");
  TntComboBox7 = Combo(contact, f3, "TntComboBox7", "手机型号");
  TntPageControl1->addTab(contact, QString::fromUtf8("联系方式"));

  auto* security = new QWidget(TntPageControl1);
  auto* f4 = new QFormLayout(security);
  auto* auth = new QButtonGroup(security);
  TntRadioButton7 = Radio(security, f4, auth, "TntRadioButton7", "允许任何人加我为好友");
  TntRadioButton8 = Radio(security, f4, auth, "TntRadioButton8", "需要身份验证");
  TntRadioButton9 = Radio(security, f4, auth, "TntRadioButton9", "不允许任何人加我为好友");
  auto* privacy = new QButtonGroup(security);
  TntRadioButton1 = Radio(security, f4, privacy, "TntRadioButton1", "公开联系方式");
  TntRadioButton2 = Radio(security, f4, privacy, "TntRadioButton2", "仅对好友公开");
  TntRadioButton3 = Radio(security, f4, privacy, "TntRadioButton3", "不公开");
  for (QButtonGroup* g : {auth, privacy}) g->setExclusive(false);  // a record may check none
  for (QAbstractButton* b : auth->buttons() + privacy->buttons()) b->setEnabled(false);
  TntPageControl1->addTab(security, QString::fromUtf8("安全设置"));

  // The gender line comes first in the gender list of every language.
  ReloadPickLists(this);
  if (TntComboBox1->count() < 2) {
    TntComboBox1->clear();
    TntComboBox1->addItems({QString::fromUtf8("男"), QString::fromUtf8("女")});
  }
  TranslateNewForm(this, designName());
  setFont(LanguageFont());
  TntEdit3->setText(QString::number(number));
  resize(380, 360);
}

void TTntForm17::ShowUserRecord(const UserRecord& r, bool viewerIsFriend) {
  using namespace profileviewer_cpp;
  Choose(ComboBox1, r.portrait());
  TntEdit1->setText(r.nickname());
  TntEdit2->setText(QString::number(r.age()));
  Choose(TntComboBox1, r.sexListIndex());
  TntComboBox2->setEditText(r.country());
  TntComboBox3->setEditText(r.province());
  TntEdit5->setText(r.city());
  TntEdit6->setText(r.realName());
  Choose(TntComboBox4, UserRecord::ListIndex(r.zodiac()));
  Choose(TntComboBox5, UserRecord::ListIndex(r.bloodType()));
  Choose(TntComboBox6, UserRecord::ListIndex(r.horoscope()));
  // Another user's identity-card number has no business on this machine's screens: the
  // hidden control stays empty.
  TntEdit15->clear();
  TntEdit7->setText(r.email());
  TntEdit21->setText(r.email());
  TntEdit8->setText(r.address());
  TntEdit9->setText(r.postcodeText());
  TntEdit10->setText(r.phone());
  TntEdit11->setText(r.mobile());
  Choose(TntComboBox7, UserRecord::ListIndex(r.mobileModel()));
  Check({TntRadioButton7, TntRadioButton8, TntRadioButton9}, r.authMode());
  Check({TntRadioButton1, TntRadioButton2, TntRadioButton3}, r.privacy());
  TntEdit12->setText(r.school());
  Choose(TntComboBox8, UserRecord::ListIndex(r.occupation()));
  TntEdit14->setText(r.homepage());
  TntEdit19->setText(r.title());
  TntMemo1->setPlainText(r.description());

  if (r.contactDataHidden(viewerIsFriend)) {
    for (QLineEdit* e : {TntEdit7, TntEdit21, TntEdit8, TntEdit9, TntEdit10, TntEdit11}) e->clear();
    TntComboBox7->setCurrentIndex(-1);
  }
}
