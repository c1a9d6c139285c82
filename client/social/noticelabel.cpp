#include "client/social/noticelabel.h"

#include <QPushButton>

#include "platform/vcl/form.h"

QLabel* MakeNoticeLabel(QWidget* window, int width) {
  // Not a translated class: its text is a message line the window sets itself.
  auto* l = vcl::named(new QLabel(window), "TntLabel4", "TTntLabel");
  l->setGeometry(16, 92, width - 32, 44);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  return l;
}

QPushButton* MakeNoticeButton(QWidget* window, const char* name, const char* text, int x) {
  auto* b = vcl::named(new QPushButton(QString::fromUtf8(text), window), name, "TElPopupButton");
  b->setGeometry(x, 144, 78, 23);
  return b;
}
