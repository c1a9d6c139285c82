/*
 * The search window's global pointer, and its starting size of 420 by 320.
 */
#include "client/social/searchwindow.h"

QPointer<TTntForm23> TntForm23;

TTntForm23::TTntForm23(QWidget* parent) : TTntForm(QStringLiteral("TntForm23"), parent) {
  resize(420, 320);
}
