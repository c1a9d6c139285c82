#pragma once
// The custom search window, created at start-up; its contents come with the search feature.
#include <QPointer>

#include "platform/vcl/form.h"

class TTntForm23 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TTntForm23(QWidget* parent = nullptr);
};

extern QPointer<TTntForm23> TntForm23;
