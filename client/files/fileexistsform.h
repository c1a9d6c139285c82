#pragma once
// "文件已经存在": the file chosen to save into exists. Resume ("续传", only when the file is
// smaller than the offered one), overwrite ("覆盖") or give up ("放弃"). Shown modally.
#include <QPointer>

#include "platform/vcl/form.h"

class QPushButton;

class TTntForm32 : public vcl::TTntForm {
  Q_OBJECT
 public:
  TTntForm32();

  // Shows the prompt modally; the choice: 0 resume, 1 overwrite, 2 give up (also when closed
  // or ended from outside).
  int Ask(bool canResume);
  // Ends an open prompt with "give up".
  void reject();

  void Button1Click() { Choose(0); }
  void Button2Click() { Choose(1); }
  void Button3Click() { Choose(2); }

  int Choice() const { return choice_; }

  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;

 private:
  void Choose(int choice);
  int choice_ = 2;
};

extern QPointer<TTntForm32> TntForm32;
