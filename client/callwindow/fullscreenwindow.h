#pragma once
// The full-screen video window, created at start-up: borderless and black, it holds one video
// panel over the whole screen while the user watches that video full screen, and is hidden
// otherwise. It cannot be closed by the user's close key: Esc (through the application's key
// hook) brings the panel back.
#include <QPointer>

#include "platform/vcl/form.h"

class TForm7 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TForm7(QWidget* parent = nullptr);

  // Which panel it holds.
  enum Holds { None = 0, Remote = 1, Local = 2 };
  int Tag = None;

  // Alt+F4 is swallowed; every other key goes on to the application's hook.
  void FormKeyDown(QKeyEvent* key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

extern QPointer<TForm7> Form7;
