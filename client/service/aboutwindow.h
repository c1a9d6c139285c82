#pragma once
// The about box "关于": the program's name, its version and its build (the month and day of
// the program file). Made on first use, freed by the main window's housekeeping once hidden.
#include <QPointer>

#include "platform/vcl/form.h"

class QLabel;

class TTntForm34 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TTntForm34(QWidget* parent = nullptr);

  QLabel* TntLabel2 = nullptr;  // the program's name
  QLabel* TntLabel1 = nullptr;  // "版本"
  QLabel* TntStaticText1 = nullptr;
  QLabel* TntLabel3 = nullptr;  // "日期"
  QLabel* TntStaticText2 = nullptr;
};

extern QPointer<TTntForm34> TntForm34;

// Made when there is none, filled with the running program's version and build, shown in
// front.
void ShowAboutBox();
