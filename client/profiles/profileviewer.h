#pragma once
// The profile viewer of one contact (TTntForm17): the contact's user record on the profile
// editor's first four pages, read only. Several can be open, one per contact; the profile
// windows keep them by number. Its update button asks the server for the record again.
#include <QPointer>
#include <cstdint>

#include "client/profiles/profilepages.h"
#include "platform/vcl/form.h"

class QLineEdit;
class QPushButton;
class UserRecord;

class TTntForm17 : public vcl::TTntForm, public ProfileControls {
  Q_OBJECT
 public:
  // `portraits`: how many portraits the portrait list offers.
  TTntForm17(std::int32_t number, int portraits);

  std::int32_t Number() const { return number_; }

  // Fills the controls from the record. With `viewerIsFriend` false, a record whose owner
  // shows contact data to friends only keeps it hidden, as one that shows it to nobody.
  // Indexes the record gives outside a list show no choice.
  void ShowUserRecord(const UserRecord& record, bool viewerIsFriend);

  // "更新": the record asked of the server again (the contact commands' RequestProfile);
  // the reply refills the window.
  void TntButton1Click();
  void TntButton2Click();

  QLineEdit* TntEdit3 = nullptr;      // the number
  QPushButton* TntButton1 = nullptr;  // update
  QPushButton* TntButton2 = nullptr;  // close

 private:
  std::int32_t number_;
};
