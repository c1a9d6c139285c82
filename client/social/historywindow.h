#pragma once
// The system-message history (TTntForm21, one window of its own): the account's stored system
// messages, one row each with the sender's number, the date, the time and the kind's text,
// the row's serial number kept with its item. A double click opens a row again in the window
// of its kind; delete removes the selected rows, delete all every row of the account; no
// question is asked. A row the table no longer holds is skipped.
//
// A change of language sets the column headings (message lines 13 to 16) and, once every
// window is translated, lists the rows again with the new kind texts.
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/vcl/form.h"

class TTntForm21 : public vcl::TTntForm {
  Q_OBJECT
 public:
  // Where each item keeps its row's serial number.
  static constexpr int kSerialRole = Qt::UserRole;

  TTntForm21();

  // The list emptied and filled again from the table (old rows purged on the way).
  void Reload();

  void TntListView1DblClick();  // open
  void TntButton1Click();       // delete the selected rows
  void TntButton2Click();       // delete all
  void TntButton3Click();       // close (hide)

  QTreeWidget* TntListView1 = nullptr;
  QPushButton* TntButton1 = nullptr;
  QPushButton* TntButton2 = nullptr;
  QPushButton* TntButton3 = nullptr;

 protected:
  void changeEvent(QEvent* e) override;
  void customEvent(QEvent* e) override;

 private:
  void SetHeadings();
};

extern QPointer<TTntForm21> TntForm21;

// Makes the history window when there is none, and lists the account's rows in it.
void LoadSystemMessageHistory();
