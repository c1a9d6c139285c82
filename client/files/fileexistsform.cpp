#include "client/files/fileexistsform.h"

#include <QPushButton>

#include "client/l10n/language.h"

QPointer<TTntForm32> TntForm32;

TTntForm32::TTntForm32()
    : vcl::TTntForm(QStringLiteral("TntForm32"), nullptr,
                    Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QString::fromUtf8("文件已经存在"));
  setFixedSize(320, 50);
  const auto button = [this](const char* name, const char* text, int left) {
    auto* b = vcl::named(new QPushButton(QString::fromUtf8(text), this), name, "TButton");
    b->setGeometry(left, 13, 75, 25);
    return b;
  };
  Button1 = button("Button1", "续传", 24);
  Button2 = button("Button2", "覆盖", 122);
  Button3 = button("Button3", "放弃", 220);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TTntForm32::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TTntForm32::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TTntForm32::Button3Click);
  TranslateNewForm(this);
}

int TTntForm32::Ask(bool canResume) {
  Button1->setEnabled(canResume);
  choice_ = 2;
  QPointer<TTntForm32> self(this);
  vcl::RunModalLoop(this);
  return self ? choice_ : 2;
}

void TTntForm32::Choose(int choice) {
  choice_ = choice;
  close();
}

void TTntForm32::reject() {
  Choose(2);
}
