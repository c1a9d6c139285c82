#pragma once
// The start-up windows other than the main window and the database module. Each is created at
// start-up in a fixed order; their contents grow with the features that use them.
#include <QPointer>

#include "client/ui/debuglogwindow.h"
#include "client/session/loginwindow.h"
#include "platform/vcl/form.h"

// The custom search window.
class TTntForm23 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TTntForm23(QWidget* parent = nullptr);
};

// The call window.
class TTntForm25 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TTntForm25(QWidget* parent = nullptr);
  class QSlider* TrackBar1 = nullptr;
  class QSlider* TrackBar2 = nullptr;
};

// The full-screen video window.
class TForm7 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TForm7(QWidget* parent = nullptr);
};

extern QPointer<TTntForm23> TntForm23;
extern QPointer<TTntForm25> TntForm25;
extern QPointer<TForm7> Form7;
