#pragma once
// Question boxes: a modal yes / no question that answers no by itself when its countdown
// (ticks of timer item 10) runs out. The box runs a nested event loop, so sockets and timers
// go on while it waits. Its title names the caller or the offered file's size, so the box is
// wide enough for the window manager to write it whole in its own title font, up to the
// work area.
#include <QFont>
#include <QPointer>
#include <QString>

#include "platform/vcl/form.h"

class QLabel;
class QToolButton;

class TTntForm26 : public vcl::TTntForm {
  Q_OBJECT
 public:
  static constexpr int kYes = 6;
  static constexpr int kNo = 7;

  TTntForm26(const QString& text, const QString& title, int countdown);

  // Shows the box modally; returns 6 for yes, 7 for no, the close button or the countdown,
  // and 7 when the box was deleted while it waited.
  int ShowModal();
  // Ends the box with `result` (no effect once it has ended).
  void Finish(int result);

  // One tick of 100 ms; the box answers no once the countdown is at or below 0.
  void Tick();

  int Result() const { return result_; }
  int Countdown() const { return countdown_; }

  void SpeedButton1Click() { Finish(kYes); }
  void SpeedButton2Click() { Finish(kNo); }

  QLabel* TntLabel1 = nullptr;          // the question
  QLabel* TntLabel2 = nullptr;          // hidden; measures the title
  QToolButton* SpeedButton1 = nullptr;  // yes
  QToolButton* SpeedButton2 = nullptr;  // no

 signals:
  void finished();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  int result_ = kNo;
  int countdown_;
  bool done_ = false;
};

// The width a decorated window needs for `title` to be written whole in a title bar whose
// letters are `font`.
int TitleBarWidth(const QFont& font, const QString& title);

// Asks `text` under `title`; `countdown` in ticks of 100 ms (120 or 54 by the callers).
// While the box is shown, `handle` (optional) points at it, so that other code can close it
// (answer no); it is null again when AskYesNo returns.
int AskYesNo(QPointer<TTntForm26>* handle, const QString& text, const QString& title,
             int countdown);

// Timer item 10: the countdown of every open question box.
void TickQuestionBoxes();
// Closes every open question box with the answer no (the server connection was lost).
void CloseQuestionBoxes();
QList<TTntForm26*> OpenQuestionBoxes();
