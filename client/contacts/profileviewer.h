#pragma once
// The profile viewer of one contact (TTntForm17): the contact's user record on tabs, read
// only. Several can be open, one per contact; the profile windows keep them by number.
#include <QPointer>
#include <cstdint>

#include "platform/vcl/form.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class UserRecord;

class TTntForm17 : public vcl::TTntForm {
  Q_OBJECT
 public:
  // `portraits`: how many portraits the portrait list offers.
  TTntForm17(std::int32_t number, int portraits);

  std::int32_t Number() const { return number_; }

  // Fills the controls from the record. With `viewerIsFriend` false, a record whose owner
  // shows contact data to friends only keeps it hidden, as one that shows it to nobody.
  // Indexes the record gives outside a list show no choice.
  void ShowUserRecord(const UserRecord& record, bool viewerIsFriend);

  QTabWidget* TntPageControl1 = nullptr;
  QLineEdit* TntEdit3 = nullptr;            // the number
  QComboBox* ComboBox1 = nullptr;           // portrait
  QLineEdit* TntEdit1 = nullptr;            // nickname
  QLineEdit* TntEdit2 = nullptr;            // age
  QComboBox* TntComboBox1 = nullptr;        // sex
  QComboBox* TntComboBox2 = nullptr;        // country
  QComboBox* TntComboBox3 = nullptr;        // province
  QLineEdit* TntEdit5 = nullptr;            // city
  QLineEdit* TntEdit6 = nullptr;            // real name
  QComboBox* TntComboBox4 = nullptr;        // zodiac
  QComboBox* TntComboBox5 = nullptr;        // blood type
  QComboBox* TntComboBox6 = nullptr;        // horoscope
  QLineEdit* TntEdit15 = nullptr;           // identity card, hidden and never filled
  QLineEdit* TntEdit7 = nullptr;            // e-mail
  QLineEdit* TntEdit21 = nullptr;           // e-mail, on the contact page
  QLineEdit* TntEdit8 = nullptr;            // address
  QLineEdit* TntEdit9 = nullptr;            // post code
  QLineEdit* TntEdit10 = nullptr;           // phone
  QLineEdit* TntEdit11 = nullptr;           // mobile
  QComboBox* TntComboBox7 = nullptr;        // mobile model
  QRadioButton* TntRadioButton7 = nullptr;  // anyone may add
  QRadioButton* TntRadioButton8 = nullptr;  // after a request
  QRadioButton* TntRadioButton9 = nullptr;  // nobody
  QRadioButton* TntRadioButton1 = nullptr;  // contact data for everybody
  QRadioButton* TntRadioButton2 = nullptr;  // for friends
  QRadioButton* TntRadioButton3 = nullptr;  // for nobody
  QLineEdit* TntEdit12 = nullptr;           // school
  QComboBox* TntComboBox8 = nullptr;        // occupation
  QLineEdit* TntEdit14 = nullptr;           // home page
  QLineEdit* TntEdit19 = nullptr;           // title
  QPlainTextEdit* TntMemo1 = nullptr;       // description

 private:
  std::int32_t number_;
};
