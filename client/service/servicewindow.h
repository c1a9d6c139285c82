#pragma once
// The hidden service window. While it exists, a second start of the program finds the
// running one through its marker and gives up.
#include <QPointer>

#include "platform/vcl/form.h"
#include "platform/win/instancemarker.h"

class TForm2 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);

  // Whether the marker is up (false when another instance holds it).
  bool markerListening() const { return marker_.isListening(); }
  int pingsReceived() const { return pings_; }

 private:
  win::InstanceMarker marker_;
  int pings_ = 0;
};

extern QPointer<TForm2> Form2;
