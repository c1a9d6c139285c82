#pragma once
// The emoticon palette (TTntForm15): one borderless window for the whole program, ten by five
// buttons with the 50 emoticon pictures. A click puts the picture into the editor the palette
// was opened for, hides the palette and gives that editor the focus; losing activation hides
// it too.
#include <QPointer>
#include <QToolButton>
#include <array>

#include "platform/richedit/richedit.h"
#include "platform/vcl/form.h"

class TTntForm15 : public vcl::TTntForm {
  Q_OBJECT
 public:
  static constexpr int kWidth = 241;
  static constexpr int kHeight = 120;
  static constexpr int kColumns = 10;

  TTntForm15();

  // The editor the next click inserts into.
  void SetEditor(richedit::RichEdit* editor) { editor_ = editor; }
  richedit::RichEdit* Editor() const { return editor_; }

  // A click on the button whose Tag is `tag`.
  void SpeedButtonClick(int tag);

  // SpeedButton1 ... SpeedButton50; each one's "Tag" property is its position.
  std::array<QToolButton*, 50> SpeedButtons{};

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent*) override;

 private:
  QPointer<richedit::RichEdit> editor_;
};

// The program's palette; null until first used (and again after it was freed while hidden).
extern QPointer<TTntForm15> TntForm15;
// The palette, made on first use.
TTntForm15* EmoticonPalette();
