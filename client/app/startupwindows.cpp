/*
 * Defines the global pointers to three start-up windows and builds each as a named form: the call
 * window gets two vertical sliders under their form names, and the full-screen window has no
 * frame.
 */
#include "client/app/startupwindows.h"

#include <QSlider>

QPointer<TTntForm23> TntForm23;
QPointer<TTntForm25> TntForm25;
QPointer<TForm7> Form7;

TTntForm23::TTntForm23(QWidget* parent) : TTntForm(QStringLiteral("TntForm23"), parent) {
  resize(420, 320);
}

TTntForm25::TTntForm25(QWidget* parent) : TTntForm(QStringLiteral("TntForm25"), parent) {
  TrackBar1 = vcl::named(new QSlider(Qt::Vertical, this), "TrackBar1", "TTrackBar");
  TrackBar2 = vcl::named(new QSlider(Qt::Vertical, this), "TrackBar2", "TTrackBar");
  resize(640, 480);
}

TForm7::TForm7(QWidget* parent)
    : TTntForm(QStringLiteral("Form7"), parent, Qt::Window | Qt::FramelessWindowHint) {}
