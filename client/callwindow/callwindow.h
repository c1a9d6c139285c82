#pragma once
// The call window, created at start-up: the two video panels and the volume track bars; the
// rest comes with the call window feature.
#include <QPointer>

#include "platform/vcl/form.h"

class QSlider;

class TTntForm25 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TTntForm25(QWidget* parent = nullptr);
  QSlider* TrackBar1 = nullptr;
  QSlider* TrackBar2 = nullptr;
};

extern QPointer<TTntForm25> TntForm25;
