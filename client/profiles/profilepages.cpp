/*
 * Builds a window's profile pages from small factory helpers: length-limited line edits with
 * character validators, pick-only and free-text combo boxes, a portrait box whose icons load on
 * first paint, the description memo and three-way radio groups. ProfileControls::BuildPages
 * creates every control on four tab pages. It must run before ShowRecord, which writes a
 * UserRecord into those same controls. With editable false the pages become a view only: edits
 * read only, lists and radio buttons disabled, the identity card row hidden. List choices and
 * radio checks go by position, so an out-of-range value shows as no choice.
 */
#include "client/profiles/profilepages.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <memory>

#include "client/l10n/language.h"
#include "client/messages/styledtext.h"
#include "client/seam/mainwindowparts.h"
#include "client/store/userrecord.h"
#include "client/ui/portraits.h"
#include "platform/richedit/richedit.h"
#include "platform/vcl/form.h"
#include "platform/vcl/imagelist.h"

namespace profilepages_cpp {

// Drops every key of a pick-only list; Delete first takes the choice away where asked.
class PickOnlyFilter : public QObject {
 public:
  PickOnlyFilter(QComboBox* list, bool deleteClears)
      : QObject(list), list_(list), deleteClears_(deleteClears) {}
  // Only the three key event types are touched; mouse events pass, so the list still opens and
  // picks by mouse.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease &&
        e->type() != QEvent::ShortcutOverride)
      return false;
    // Delete empties the choice before the key is swallowed below; on a list made without
    // deleteClears it does nothing.
    if (e->type() == QEvent::KeyPress && deleteClears_ &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete)
      list_->setCurrentIndex(-1);
    // Tab and Backtab still move the focus on.
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
    }
    // Every other key press, and every release and shortcut override, stops here, so arrows and
    // typed letters never change the choice.
    return true;
  }

 private:
  QComboBox* list_;
  bool deleteClears_;
};

QLabel* Label(QWidget* page, const char* name, const char* text) {
  return vcl::named(new QLabel(QString::fromUtf8(text), page), name, "TElLabel");
}

void Row(QFormLayout* form, QWidget* page, const char* name, const char* label, QWidget* field) {
  form->addRow(Label(page, name, label), field);
}

// The icon of one portrait, read from the list when it is first drawn: the box shows one
// portrait at a time, and a start that shows the box reads that one alone. Its pictures come
// from a copy of the list, which lives as long as the box's icons do. Every mode shows the
// portrait's own colours.
class PortraitIcon final : public QIconEngine {
 public:
  // The list is shared, so every clone of the icon keeps the same pictures alive.
  PortraitIcon(std::shared_ptr<const vcl::TImageList> pictures, int index)
      : pictures_(std::move(pictures)), index_(index) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  // The picture is read once and cached; a null result is returned unscaled and read again on the
  // next call. A 32×32 picture asked for at 16×16 comes back scaled to 16×16, its proportions
  // kept.
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    if (picture_.isNull()) picture_ = pictures_->pixmap(index_);
    if (picture_.isNull() || picture_.size() == size) return picture_;
    return picture_.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  // Reports the list's picture size fitted into the request but never larger: a 32×32 list asked
  // for 64×64 reports 32×32, and asked for 16×16 reports 16×16.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    return pictures_->size().scaled(size, Qt::KeepAspectRatio).boundedTo(pictures_->size());
  }
  // A copy takes the shared list and whatever picture is already cached.
  QIconEngine* clone() const override { return new PortraitIcon(*this); }

 private:
  std::shared_ptr<const vcl::TImageList> pictures_;
  int index_;
  QPixmap picture_;
};

// One radio choice: where to store the made button, its object name and its UTF-8 label.
struct Choice {
  QRadioButton** button;
  const char* name;
  const char* label;
};

// A group box of three choices, one a row, in one button group.
QGroupBox* Choices(QWidget* page, const char* name, const char* title, QButtonGroup*& group,
                   const std::array<Choice, 3>& choices) {
  auto* box = vcl::named(new QGroupBox(QString::fromUtf8(title), page), name, "TElGroupBox");
  auto* form = new QFormLayout(box);
  // The group is handed back through the reference and owned by the box, so it lives as long as
  // its buttons.
  group = new QButtonGroup(box);
  for (const Choice& c : choices)
    *c.button = profilepages::Radio(box, form, group, c.name, c.label);
  return box;
}

}  // namespace profilepages_cpp

namespace profilepages {

QLineEdit* LimitedEdit(QWidget* parent, const char* name, int maxLength, Chars chars) {
  auto* e = vcl::named(new QLineEdit(parent), name, "TTntEdit");
  e->setMaxLength(maxLength);
  // A validator holds for pasted text as for typed text.
  const char* pattern = nullptr;
  // Any sets no validator; the others accept only their characters: "010-1234" passes Phone but
  // not Digits, and NoBlanks refuses any whitespace.
  switch (chars) {
    case Chars::Any:
      break;
    case Chars::NoBlanks:
      pattern = "[^\\s]*";
      break;
    case Chars::Digits:
      pattern = "[0-9]*";
      break;
    case Chars::Phone:
      pattern = "[0-9-]*";
      break;
  }
  if (pattern)
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), e));
  return e;
}

QComboBox* PickList(QWidget* parent, const char* name, bool deleteClears) {
  auto* c = vcl::named(new QComboBox(parent), name, "TTntComboBox");
  c->setEditable(false);
  // The filter is parented to the list, so it goes with it.
  c->installEventFilter(new profilepages_cpp::PickOnlyFilter(c, deleteClears));
  c->setCurrentIndex(-1);
  return c;
}

QComboBox* TextList(QWidget* parent, const char* name, int maxLength, const QStringList& items) {
  auto* c = vcl::named(new QComboBox(parent), name, "TTntComboBox");
  c->setEditable(true);
  // NoInsert keeps typed text out of the items, so the list holds only the given choices.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->addItems(items);
  c->lineEdit()->setMaxLength(maxLength);
  // Adding items to an empty box selects the first one; these two steps leave the choice and the
  // text blank.
  c->setCurrentIndex(-1);
  c->clearEditText();
  return c;
}

int ProgramPortraitCount() {
  // Zero until the main window exists, since the portrait list is read through it.
  return MainWindowObject() ? ProgramPortraits().online.Count() : 0;
}

QComboBox* PortraitBox(QWidget* parent, int portraits) {
  auto* c = vcl::named(new QComboBox(parent), "ComboBox1", "TComboBox");
  c->setIconSize(QSize(32, 32));
  // The main window lists the portraits when it is made.
  const auto pictures = MainWindowObject()
                            ? std::make_shared<const vcl::TImageList>(ProgramPortraits().online)
                            : nullptr;
  // Portraits beyond the list get a numbered text item instead of an icon, so item i still stands
  // for portrait i. With 85 portraits and 80 pictures, items 80 to 84 read "80" to "84".
  const int shown = pictures ? std::min(portraits, pictures->Count()) : 0;
  for (int i = 0; i < portraits; ++i) {
    // The box is chosen through the picker only, so it is disabled: its pictures keep their
    // colours all the same.
    if (i < shown)
      c->addItem(QIcon(new profilepages_cpp::PortraitIcon(pictures, i)), QString());
    else
      c->addItem(QIcon(), QString::number(i));
  }
  c->setMinimumHeight(40);
  // The first portrait is chosen when there is any; a box with no items has no choice.
  c->setCurrentIndex(portraits > 0 ? 0 : -1);
  c->setEnabled(false);
  return c;
}

richedit::RichEdit* DescriptionMemo(QWidget* parent, bool readOnly) {
  auto* m = vcl::named(new richedit::RichEdit(parent), "TntMemo1", "TTntRichEdit");
  // The description is capped at 79 characters and taken as plain text only.
  m->SetMaxLength(79);
  m->setReadOnly(readOnly);
  m->setAcceptRichText(false);
  OpenLinksSafely(*m);
  m->setMinimumHeight(70);
  return m;
}

QRadioButton* Radio(QWidget* page, QFormLayout* form, QButtonGroup* group, const char* name,
                    const char* label) {
  auto* r = vcl::named(new QRadioButton(QString::fromUtf8(label), page), name, "TElRadioButton");
  group->addButton(r);
  // An empty label puts the button in the field column, under the group's other choices.
  form->addRow(QString(), r);
  return r;
}

void LoadPickLists(QWidget* window, QComboBox* gender) {
  ReloadPickLists(window);
  // A reload that leaves fewer than two genders is replaced by the two fixed entries; clearing
  // first drops any single leftover entry.
  if (gender->count() < 2) {
    gender->clear();
    gender->addItems({QString::fromUtf8("男"), QString::fromUtf8("女")});
  }
}

void Choose(QComboBox* list, int index) {
  // An out-of-range index, negatives included, clears the choice rather than keeping the old one.
  // Portrait 90 in an 85-item box shows nothing, which TntFormShow then turns into portrait 0.
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void CheckOne(QButtonGroup* group, int value) {
  // An exclusive group will not uncheck its checked button, so exclusivity is lifted while every
  // button is set and then restored as it was. A value outside the buttons, such as 3 of three,
  // leaves none checked.
  const bool exclusive = group->exclusive();
  group->setExclusive(false);
  const QList<QAbstractButton*> buttons = group->buttons();
  for (int i = 0; i < buttons.size(); ++i) buttons[i]->setChecked(i == value);
  group->setExclusive(exclusive);
}

// Counts positions in the same button list that CheckOne sets, so a value written by CheckOne
// reads back unchanged; otherwise comes back when nothing is checked.
int Checked(const QButtonGroup* group, int otherwise) {
  const QList<QAbstractButton*> buttons = group->buttons();
  for (int i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked()) return i;
  return otherwise;
}

QStringList Countries() {
  return {QString::fromUtf8("中华人民共和国")};
}

QStringList Provinces() {
  static const char* const kProvinces[] = {
      "北京市",     "天津市",       "上海市",   "重庆市",         "广东省",         "河北省",
      "福建省",     "海南省",       "湖南省",   "湖北省",         "湖南省",         "四川省",
      "江西省",     "安徽省",       "江苏省",   "浙江省",         "山东省",         "河南省",
      "贵州省",     "云南省",       "山西省",   "陕西省",         "辽宁省",         "吉林省",
      "甘肃省",     "青海省",       "黑龙江省", "西藏自治区",     "宁夏自治区",     "新疆自治区",
      "广西自治区", "内蒙古自治区", "中国台湾", "澳门特别行政区", "香港特别行政区", ""};
  // Every table entry is kept, in order and the last one too; BuildPages drops that last one for
  // its province list.
  QStringList list;
  for (const char* p : kProvinces) list << QString::fromUtf8(p);
  return list;
}

}  // namespace profilepages

void ProfileControls::BuildPages(QWidget* owner, bool editable, int portraits) {
  using namespace profilepages;
  using profilepages_cpp::Row;
  // The tab widget is parented to owner but not placed; the caller puts it into its own layout.
  // Pages are added as indexes 0 to 3: basic, contact, details, security.
  TntPageControl1 = vcl::named(new QTabWidget(owner), "TntPageControl1", "TTntPageControl");

  auto* basic = vcl::named(new QWidget(TntPageControl1), "TntTabSheet1", "TElTabSheet");
  BasicLayout = new QFormLayout(basic);
  QFormLayout* f1 = BasicLayout;
  auto* portraitRow = new QWidget(basic);
  auto* portraitLine = new QHBoxLayout(portraitRow);
  portraitLine->setContentsMargins(0, 0, 0, 0);
  ComboBox1 = PortraitBox(portraitRow, portraits);
  portraitLine->addWidget(ComboBox1, 1);
  // The arrow that opens the picker exists only on editable pages; the view has no way to change
  // the portrait.
  if (editable) {
    ElGraphicButton1 =
        vcl::named(new QToolButton(portraitRow), "ElGraphicButton1", "TElGraphicButton");
    ElGraphicButton1->setArrowType(Qt::DownArrow);
    portraitLine->addWidget(ElGraphicButton1);
  }
  Row(f1, basic, "TntLabel28", "头像", portraitRow);
  TntEdit1 = LimitedEdit(basic, "TntEdit1", 9);
  Row(f1, basic, "TntLabel1", "昵称*", TntEdit1);
  // Two digits only, so the age field holds 0 to 99.
  TntEdit2 = LimitedEdit(basic, "TntEdit2", 2, Chars::Digits);
  Row(f1, basic, "TntLabel2", "年龄*", TntEdit2);
  TntComboBox1 = PickList(basic, "TntComboBox1", false);
  Row(f1, basic, "TntLabel3", "性别*", TntComboBox1);
  TntComboBox2 = TextList(basic, "TntComboBox2", 9, Countries());
  Row(f1, basic, "TntLabel6", "国家、地区*", TntComboBox2);
  // The editor's list ends with the last real province.
  QStringList provinces = Provinces();
  provinces.removeLast();
  TntComboBox3 = TextList(basic, "TntComboBox3", 9, provinces);
  Row(f1, basic, "TntLabel7", "省份*", TntComboBox3);
  TntEdit5 = LimitedEdit(basic, "TntEdit5", 9);
  Row(f1, basic, "TntLabel8", "城市*", TntEdit5);
  TntEdit6 = LimitedEdit(basic, "TntEdit6", 9);
  Row(f1, basic, "TntLabel9", "真实姓名", TntEdit6);
  TntComboBox4 = PickList(basic, "TntComboBox4", true);
  Row(f1, basic, "TntLabel10", "生肖", TntComboBox4);
  TntComboBox5 = PickList(basic, "TntComboBox5", true);
  Row(f1, basic, "TntLabel11", "血型", TntComboBox5);
  TntComboBox6 = PickList(basic, "TntComboBox6", true);
  Row(f1, basic, "TntLabel12", "星座", TntComboBox6);
  TntEdit15 = LimitedEdit(basic, "TntEdit15", 18, Chars::Digits);
  auto* idLabel = profilepages_cpp::Label(basic, "TntLabel13", "身份证号码(密码仲裁)");
  f1->addRow(idLabel, TntEdit15);
  TntPageControl1->addTab(basic, QString::fromUtf8("基本资料"));

  auto* contact = vcl::named(new QWidget(TntPageControl1), "TntTabSheet2", "TElTabSheet");
  auto* f2 = new QFormLayout(contact);
  TntEdit7 = LimitedEdit(contact, "TntEdit7", 31);
  Row(f2, contact, "TntLabel14", "电子邮件*(帐号激活)", TntEdit7);
  TntEdit21 = LimitedEdit(contact, "TntEdit21", 31);
  // The second email edit and its label are made but hidden and kept outside the form; ShowRecord
  // still copies the email into the edit.
  TntEdit21->hide();
  profilepages_cpp::Label(contact, "TntLabel27", "电子邮件*(再次输入)")->hide();
  TntEdit8 = LimitedEdit(contact, "TntEdit8", 19);
  Row(f2, contact, "TntLabel15", "联系地址", TntEdit8);
  TntEdit9 = LimitedEdit(contact, "TntEdit9", 6, Chars::Digits);
  Row(f2, contact, "TntLabel16", "邮政编码", TntEdit9);
  TntEdit10 = LimitedEdit(contact, "TntEdit10", 15, Chars::Phone);
  Row(f2, contact, "TntLabel17", "电话号码", TntEdit10);
  TntEdit11 = LimitedEdit(contact, "TntEdit11", 14, Chars::Digits);
  Row(f2, contact, "TntLabel18", "手机号码", TntEdit11);
  TntComboBox7 = PickList(contact, "TntComboBox7", true);
  Row(f2, contact, "TntLabel19", "机型", TntComboBox7);
  // The privacy group comes back through PrivacyGroup; its button order is the value ShowRecord
  // checks and Checked reads.
  f2->addRow(profilepages_cpp::Choices(contact, "TntGroupBox1", "以上资料", PrivacyGroup,
                                       {{{&TntRadioButton1, "TntRadioButton1", "完全公开"},
                                         {&TntRadioButton2, "TntRadioButton2", "仅好友可见"},
                                         {&TntRadioButton3, "TntRadioButton3", "完全保密"}}}));
  TntPageControl1->addTab(contact, QString::fromUtf8("联系方法"));

  auto* more = vcl::named(new QWidget(TntPageControl1), "TntTabSheet3", "TElTabSheet");
  auto* f3 = new QFormLayout(more);
  TntEdit12 = LimitedEdit(more, "TntEdit12", 9);
  Row(f3, more, "TntLabel20", "毕业院校", TntEdit12);
  TntComboBox8 = PickList(more, "TntComboBox8", true);
  Row(f3, more, "TntLabel21", "职业", TntComboBox8);
  TntEdit14 = LimitedEdit(more, "TntEdit14", 31);
  Row(f3, more, "TntLabel22", "个人主页", TntEdit14);
  TntEdit19 = LimitedEdit(more, "TntEdit19", 14);
  Row(f3, more, "TntLabel23", "个人说明  标题", TntEdit19);
  TntMemo1 = DescriptionMemo(more, !editable);
  f3->addRow(TntMemo1);
  TntPageControl1->addTab(more, QString::fromUtf8("详细资料"));

  auto* security = vcl::named(new QWidget(TntPageControl1), "TntTabSheet4", "TElTabSheet");
  auto* securityLayout = new QVBoxLayout(security);
  AuthGroup = profilepages_cpp::Choices(
      security, "TntGroupBox2", "身份验证", AuthButtons,
      {{{&TntRadioButton7, "TntRadioButton7", "允许任何人把我列为好友"},
        {&TntRadioButton8, "TntRadioButton8", "需要身份验证"},
        {&TntRadioButton9, "TntRadioButton9", "拒绝任何人把我列为好友"}}});
  // The group box takes the focus, so switching to this page can put the focus on it.
  AuthGroup->setFocusPolicy(Qt::StrongFocus);
  securityLayout->addWidget(AuthGroup);
  securityLayout->addStretch(1);
  TntPageControl1->addTab(security, QString::fromUtf8("网络安全"));

  TntRadioButton1->setChecked(true);
  TntRadioButton7->setChecked(true);
  if (!editable) {
    // Every line edit under owner turns read only, not just those on these pages.
    for (QLineEdit* e : owner->findChildren<QLineEdit*>()) e->setReadOnly(true);
    for (QComboBox* c : {TntComboBox1, TntComboBox2, TntComboBox3, TntComboBox4, TntComboBox5,
                         TntComboBox6, TntComboBox7, TntComboBox8})
      c->setEnabled(false);
    // A record may check none of its choices.
    for (QButtonGroup* g : {PrivacyGroup, AuthButtons}) {
      g->setExclusive(false);
      for (QAbstractButton* b : g->buttons()) b->setEnabled(false);
    }
    // The identity card number and its label are hidden in the view.
    TntEdit15->hide();
    idLabel->hide();
  }
}

// Needs BuildPages first, since it writes into every control BuildPages made. Stored list values
// go through ListIndex and Choose, so a value the list lacks shows as no choice.
void ProfileControls::ShowRecord(const UserRecord& r) {
  using namespace profilepages;
  Choose(ComboBox1, r.portrait());
  TntEdit1->setText(r.nickname());
  TntEdit2->setText(QString::number(r.age()));
  Choose(TntComboBox1, r.sexListIndex());
  // Edit text rather than a choice, so a country or province outside the list still shows.
  TntComboBox2->setEditText(r.country());
  TntComboBox3->setEditText(r.province());
  TntEdit5->setText(r.city());
  TntEdit6->setText(r.realName());
  Choose(TntComboBox4, UserRecord::ListIndex(r.zodiac()));
  Choose(TntComboBox5, UserRecord::ListIndex(r.bloodType()));
  Choose(TntComboBox6, UserRecord::ListIndex(r.horoscope()));
  TntEdit15->setText(r.idCard());
  TntEdit7->setText(r.email());
  TntEdit21->setText(r.email());
  TntEdit8->setText(r.address());
  TntEdit9->setText(r.postcodeText());
  TntEdit10->setText(r.phone());
  TntEdit11->setText(r.mobile());
  Choose(TntComboBox7, UserRecord::ListIndex(r.mobileModel()));
  // Privacy and authentication mode are button positions; a value past the third button checks
  // none.
  CheckOne(PrivacyGroup, r.privacy());
  CheckOne(AuthButtons, r.authMode());
  TntEdit12->setText(r.school());
  Choose(TntComboBox8, UserRecord::ListIndex(r.occupation()));
  TntEdit14->setText(r.homepage());
  TntEdit19->setText(r.title());
  // Cleared first, so a previous record's description does not remain before the new one goes in.
  TntMemo1->Clear();
  TntMemo1->InsertText(r.description());
}
