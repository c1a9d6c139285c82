#pragma once
// The custom search window (TTntForm23, "自定义查找"): one user by number, nickname or e-mail
// address, and the filter of every listing (the check boxes of SearchFilter and the area).
// Made when it is first shown (CustomSearchWindow) and then kept to the end of the run, so that
// its settings last; borderless, and hidden whenever it loses activation.
#include <QPointer>

#include "client/search/usersearch.h"
#include "platform/vcl/form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TTntForm23 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TTntForm23(QWidget* parent = nullptr);

  QRadioButton* TntRadioButton1 = nullptr;  // "按ID"
  QRadioButton* TntRadioButton2 = nullptr;  // "按昵称"
  QRadioButton* TntRadioButton3 = nullptr;  // "按email"
  QLineEdit* TntEdit1 = nullptr;            // number: digits only, at most 10
  QLineEdit* TntEdit2 = nullptr;            // nickname, at most 9 characters
  QLineEdit* TntEdit3 = nullptr;            // e-mail address, at most 31 characters
  QGroupBox* TntGroupBox1 = nullptr;        // "过滤条件"
  QCheckBox* TntCheckBox1 = nullptr;        // camera (1)
  QCheckBox* TntCheckBox2 = nullptr;        // public address (2)
  QCheckBox* TntCheckBox3 = nullptr;        // idle (4)
  QCheckBox* TntCheckBox4 = nullptr;        // male (8)
  QCheckBox* TntCheckBox5 = nullptr;        // female (16)
  QLabel* TntLabel1 = nullptr;              // "地区"
  QComboBox* TntComboBox1 = nullptr;        // the area: typed or picked, at most 9 characters
  QPushButton* TntButton1 = nullptr;        // "查找"
  QPushButton* TntButton2 = nullptr;        // "应用过滤"
  QPushButton* TntButton3 = nullptr;        // "关闭"

  // The area list, in its order; never translated, sent as it stands.
  static const QStringList& Areas();

  UserSearch::Criterion Criterion() const;
  // The filter as at start: boxes 1-3 off, 4 and 5 on, SearchFilter 24, no area.
  void ResetFilter();

  void TntRadioButtonClick();                             // any of the three
  void TntCheckBoxClick(std::uint8_t bit, bool checked);  // any of the five
  void TntButton1Click();
  void TntButton2Click();
  void TntButton3Click();

 protected:
  bool event(QEvent* e) override;
  // A window without a frame draws its own edge, so that it stands out from the results.
  void paintEvent(QPaintEvent* e) override;
};

extern QPointer<TTntForm23> TntForm23;

// TntForm23, made in the current language the first time it is asked for. Until then the filter
// is the one the window starts with, so a window made late shows what an early one would.
TTntForm23* CustomSearchWindow();
