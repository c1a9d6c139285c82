#pragma once
// The portrait picker (TTntForm24): a small borderless window above its opener with the
// 85 portrait buttons on three pages. A choice goes into the portrait box of whoever opened
// it (its Tag: the registration wizard or the profile editor); the picker closes on a choice
// and whenever it loses activation.
#include <QList>
#include <QPoint>
#include <QPointer>

#include "platform/vcl/form.h"

class QTabWidget;
class QToolButton;

class TTntForm24 : public vcl::TTntForm {
  Q_OBJECT
 public:
  static constexpr int kPortraits = 85;
  static constexpr int kPerPage = 30;  // three rows of ten
  enum Opener : int { ForWizard = 0, ForEditor = 1 };

  explicit TTntForm24(QWidget* parent);

  // Bound to every portrait button: `index` is its picture's.
  void ElGraphicButton1Click(int index);

  int Tag = ForWizard;
  QTabWidget* TntPageControl1 = nullptr;
  QList<QToolButton*> Buttons;  // portrait i is button i

 protected:
  bool event(QEvent* e) override;
};

extern QPointer<TTntForm24> TntForm24;

// Makes the picker on first use, sets its Tag and shows it with its top left at `at`, above
// `opener` (the main window when there is none). The picker is the opener's own window, so
// that the modal wizard does not lock it out.
void OpenPortraitPicker(int tag, QPoint at, QWidget* opener = nullptr);
