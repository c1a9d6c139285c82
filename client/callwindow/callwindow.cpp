#include "client/callwindow/callwindow.h"

#include <QSlider>

QPointer<TTntForm25> TntForm25;

TTntForm25::TTntForm25(QWidget* parent) : TTntForm(QStringLiteral("TntForm25"), parent) {
  TrackBar1 = vcl::named(new QSlider(Qt::Vertical, this), "TrackBar1", "TTrackBar");
  TrackBar2 = vcl::named(new QSlider(Qt::Vertical, this), "TrackBar2", "TTrackBar");
  resize(640, 480);
}
