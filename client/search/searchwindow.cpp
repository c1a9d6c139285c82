/*
 * Builds the custom search window, a frameless popup of fixed size with every child placed at an
 * absolute position. It holds three criteria (each a radio button with its edit), a group of five
 * filter boxes with an editable area box, and three buttons. The boxes write their bits into the
 * shared SearchFilter as they change, and the results window reads the area box's text when it
 * pages. Search hides the window and sends a custom search using the checked criterion's text;
 * apply filter hides it and runs FindUsers. The window hides itself whenever it loses activation,
 * and CustomSearchWindow makes it once and keeps it in TntForm23.
 */
#include "client/search/searchwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "client/l10n/language.h"
#include "client/search/resultswindow.h"
#include "client/ui/growtotext.h"

// A guarded pointer: it turns null when the window is deleted, which AreaName and
// CustomSearchWindow check.
QPointer<TTntForm23> TntForm23;

namespace searchwindow_cpp {

// Fed to the area box by Areas, in this order.
const char* const kAreas[] = {
    "北京市",       "天津市",   "上海市",         "重庆市",         "广东省",     "河北省",
    "福建省",       "海南省",   "湖南省",         "湖北省",         "四川省",     "江西省",
    "安徽省",       "江苏省",   "浙江省",         "山东省",         "河南省",     "贵州省",
    "云南省",       "山西省",   "陕西省",         "辽宁省",         "吉林省",     "甘肃省",
    "青海省",       "黑龙江省", "西藏自治区",     "宁夏自治区",     "新疆自治区", "广西自治区",
    "内蒙古自治区", "中国台湾", "澳门特别行政区", "香港特别行政区",
};

// Names the widget and sets its final geometry in the parent. There is no layout here, so these
// numbers are the whole placement.
template <class T>
T* Named(T* w, const char* name, const char* cls, int x, int y, int width, int height) {
  vcl::named(w, name, cls);
  w->setGeometry(x, y, width, height);
  return w;
}

}  // namespace searchwindow_cpp

TTntForm23::TTntForm23(QWidget* parent)
    : TTntForm(QStringLiteral("TntForm23"), parent, Qt::Window | Qt::FramelessWindowHint) {
  using searchwindow_cpp::Named;
  setWindowTitle(QString::fromUtf8("自定义查找"));
  // Fixed so the absolute positions below always fit. The three buttons end at 8 + 2 × 94 + 84 =
  // 280, inside the 290 width.
  setFixedSize(290, 236);
  // The window fills its own background, because paintEvent draws only the edge lines.
  setAutoFillBackground(true);

  // The three criteria, each a radio button and its edit on one line.
  const struct {
    QRadioButton** radio;
    const char* radioName;
    const char* text;
    QLineEdit** edit;
    const char* editName;
    int maxLength;
  } criteria[] = {
      {&TntRadioButton1, "TntRadioButton1", "按ID", &TntEdit1, "TntEdit1", 10},
      {&TntRadioButton2, "TntRadioButton2", "按昵称", &TntEdit2, "TntEdit2",
       UserSearch::kMaxNickname},
      {&TntRadioButton3, "TntRadioButton3", "按email", &TntEdit3, "TntEdit3",
       UserSearch::kMaxEmail},
  };
  // The buttons as wide as "By Nickname" needs; the edits still hold their longest values.
  int top = 8;
  for (const auto& c : criteria) {
    *c.radio = Named(new QRadioButton(QString::fromUtf8(c.text), this), c.radioName,
                     "TElRadioButton", 8, top, 102, 21);
    *c.edit = Named(new QLineEdit(this), c.editName, "TTntEdit", 114, top, 168, 21);
    (*c.edit)->setMaxLength(c.maxLength);
    // toggled fires both for the button turned off and for the one turned on. Each call sets up
    // all three edits anyway.
    connect(*c.radio, &QRadioButton::toggled, this, [this] { TntRadioButtonClick(); });
    // The rows start at 8, 34 and 60. The last one ends at 81, above the group box at 88.
    top += 26;
  }
  // Digits only, typed or pasted: a paste with anything else is refused whole.
  TntEdit1->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), TntEdit1));

  TntGroupBox1 = Named(new QGroupBox(QString::fromUtf8("过滤条件"), this), "TntGroupBox1",
                       "TElGroupBox", 8, 88, 274, 104);
  // The filter's boxes, each with its bit of SearchFilter.
  const struct {
    QCheckBox** box;
    const char* name;
    const char* text;
    // The bits 1, 2, 4, 8 and 16 are distinct, so each box sets or clears only its own bit.
    std::uint8_t bit;
    int left, top;
  } boxes[] = {
      {&TntCheckBox1, "TntCheckBox1", "有摄像头", 1, 8, 20},
      {&TntCheckBox2, "TntCheckBox2", "公网IP", 2, 96, 20},
      {&TntCheckBox3, "TntCheckBox3", "空闲", 4, 184, 20},
      {&TntCheckBox4, "TntCheckBox4", "男", 8, 8, 46},
      {&TntCheckBox5, "TntCheckBox5", "女", 16, 96, 46},
  };
  for (const auto& b : boxes)
    *b.box = Named(new QCheckBox(QString::fromUtf8(b.text), TntGroupBox1), b.name, "TElCheckBox",
                   b.left, b.top, 84, 21);
  // "Has a Camera" takes what "Idle" does not need.
  ShareRowByText({TntCheckBox1, TntCheckBox2, TntCheckBox3});
  TntLabel1 = Named(new QLabel(QString::fromUtf8("地区"), TntGroupBox1), "TntLabel1", "TElLabel", 8,
                    74, 40, 21);
  TntComboBox1 =
      Named(new QComboBox(TntGroupBox1), "TntComboBox1", "TTntComboBox", 52, 74, 140, 21);
  // The area can be typed freely; NoInsert keeps typed text out of the list.
  TntComboBox1->setEditable(true);
  TntComboBox1->setInsertPolicy(QComboBox::NoInsert);
  TntComboBox1->addItems(Areas());
  TntComboBox1->lineEdit()->setMaxLength(UserSearch::kMaxArea);

  const struct {
    QPushButton** button;
    const char* name;
    const char* text;
    void (TTntForm23::*click)();
  } buttons[] = {
      {&TntButton1, "TntButton1", "查找", &TTntForm23::TntButton1Click},
      {&TntButton2, "TntButton2", "应用过滤", &TTntForm23::TntButton2Click},
      {&TntButton3, "TntButton3", "关闭", &TTntForm23::TntButton3Click},
  };
  int left = 8;
  for (const auto& b : buttons) {
    *b.button = Named(new QPushButton(QString::fromUtf8(b.text), this), b.name, "TElPopupButton",
                      left, 202, 84, 25);
    // The buttons sit at x 8, 102 and 196.
    connect(*b.button, &QPushButton::clicked, this, b.click);
    left += 94;
  }

  TntRadioButton1->setChecked(true);
  // The boxes are not connected yet, so ResetFilter's setChecked calls do not reach
  // TntCheckBoxClick. ResetFilter sets SearchFilter itself.
  ResetFilter();
  TntRadioButtonClick();
  // Connected once the boxes show their start: SearchFilter follows the user's clicks.
  for (const auto& b : boxes)
    connect(*b.box, &QCheckBox::toggled, this,
            [this, bit = b.bit](bool on) { TntCheckBoxClick(bit, on); });
}

TTntForm23* CustomSearchWindow() {
  if (!TntForm23) {
    TntForm23 = new TTntForm23;
    // Translated once, when it is made; later language changes reach it like any existing window.
    TranslateNewForm(TntForm23);
  }
  return TntForm23;
}

const QStringList& TTntForm23::Areas() {
  // Built on the first call and kept for the program's life.
  static const QStringList areas = [] {
    QStringList l;
    for (const char* a : searchwindow_cpp::kAreas) l << QString::fromUtf8(a);
    return l;
  }();
  return areas;
}

UserSearch::Criterion TTntForm23::Criterion() const {
  if (TntRadioButton2->isChecked()) return UserSearch::ByNickname;
  if (TntRadioButton3->isChecked()) return UserSearch::ByEmail;
  // Also the result when neither of the other two is checked.
  return UserSearch::ByNumber;
}

void TTntForm23::ResetFilter() {
  // Camera, public address and idle are cleared, and both sexes are set. SearchFilter is then
  // given kDefaultFilter directly; it is not computed from the boxes.
  for (QCheckBox* off : {TntCheckBox1, TntCheckBox2, TntCheckBox3}) off->setChecked(false);
  for (QCheckBox* on : {TntCheckBox4, TntCheckBox5}) on->setChecked(true);
  SearchFilter = UserSearch::kDefaultFilter;
  // Index -1 plus empty edit text leaves no area, so paging sends an empty one.
  TntComboBox1->setCurrentIndex(-1);
  TntComboBox1->setEditText(QString());
}

void TTntForm23::TntRadioButtonClick() {
  // The chosen criterion's edit takes input on the window colour; the others are greyed on
  // the button face.
  const std::pair<QRadioButton*, QLineEdit*> pairs[] = {
      {TntRadioButton1, TntEdit1}, {TntRadioButton2, TntEdit2}, {TntRadioButton3, TntEdit3}};
  for (const auto& [radio, edit] : pairs) {
    const bool on = radio->isChecked();
    edit->setEnabled(on);
    QPalette p = edit->palette();
    // The disabled base colour is set on every call, so a greyed edit matches the button face in
    // the current palette.
    p.setColor(QPalette::Disabled, QPalette::Base, palette().color(QPalette::Button));
    edit->setPalette(p);
  }
}

void TTntForm23::TntCheckBoxClick(std::uint8_t bit, bool checked) {
  if (checked)
    SearchFilter = static_cast<std::uint8_t>(SearchFilter | bit);
  else
    SearchFilter = static_cast<std::uint8_t>(SearchFilter & ~bit);
}

void TTntForm23::TntButton1Click() {
  hide();  // first, also when the search is then refused
  const UserSearch::Criterion c = Criterion();
  const QLineEdit* edit = c == UserSearch::ByNickname ? TntEdit2
                          : c == UserSearch::ByEmail  ? TntEdit3
                                                      : TntEdit1;
  // The text is sent as typed. TntEdit1 holds digits only, because of its validator.
  UserSearch::Custom(c, edit->text());
}

void TTntForm23::TntButton2Click() {
  hide();
  // Lists the first page with the current SearchFilter and the area box's text.
  FindUsers();
}

void TTntForm23::TntButton3Click() {
  hide();
}

bool TTntForm23::event(QEvent* e) {
  // Losing activation hides the window, so clicking anywhere else closes it like a popup. The
  // event still reaches the base form.
  if (e->type() == QEvent::WindowDeactivate) hide();
  return TTntForm::event(e);
}

void TTntForm23::paintEvent(QPaintEvent*) {
  // A frameless window has no border, so this draws a raised one-pixel frame: light on the top and
  // left edges, shadow on the right and bottom.
  QPainter p(this);
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(0, 0, width() - 1, 0);
  p.drawLine(0, 0, 0, height() - 1);
  p.setPen(palette().color(QPalette::Shadow));
  p.drawLine(width() - 1, 0, width() - 1, height() - 1);
  p.drawLine(0, height() - 1, width() - 1, height() - 1);
}
