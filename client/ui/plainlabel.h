#pragma once
// A label for texts that may come from other users: always plain text, never markup, sized
// to its text.
#include <QLabel>

#include "platform/vcl/form.h"

inline QLabel* PlainLabel(QWidget* parent, const char* name, const QString& text) {
  auto* l = vcl::named(new QLabel(parent), name, "TElLabel");
  l->setTextFormat(Qt::PlainText);
  l->setText(text);
  l->adjustSize();
  return l;
}
