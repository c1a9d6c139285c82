#pragma once
// The full-screen video window, created at start-up.
#include <QPointer>

#include "platform/vcl/form.h"

class TForm7 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TForm7(QWidget* parent = nullptr);
};

extern QPointer<TForm7> Form7;
