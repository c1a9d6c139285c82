#include "client/social/noticelabel.h"

#include <QPushButton>

#include "platform/vcl/form.h"

QLabel* MakeNoticeLabel(QWidget* window, int width) {
  // Its text is a message line the window sets itself after each translation; the language
  // files carry no text for it.
  auto* l = vcl::named(new QLabel(window), "TntLabel4", "TElLabel");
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
