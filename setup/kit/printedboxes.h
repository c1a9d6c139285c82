#pragma once
// Message boxes for a run without a window: the text goes to the standard error and a
// question is answered No, so that nothing is removed or replaced that was not asked for.
#include <cstdio>

#include "platform/win/messagebox.h"

class PrintedMessageBoxes : public win::MessageBoxes {
 public:
  int show(QWidget*, const QString& text, const QString& caption, win::BoxIcon,
           win::BoxButtons buttons) override {
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    return buttons == win::BoxButtons::YesNo ? win::IDNO : win::IDOK;
  }
};
