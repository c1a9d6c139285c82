/*
 * Constructs a frame whose background Qt neither fills nor erases.
 */
#include "platform/vcl/qvpanel.h"

TQvPanel::TQvPanel(QWidget* parent) : QFrame(parent) {
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}
