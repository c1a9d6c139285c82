#pragma once
// A desktop on numbers for the tests: a screen, a work area and a cursor that the test sets,
// window rectangles kept here (a window is only a key; it is never moved on a real screen),
// and a record of every move and pause.
#include <QHash>
#include <QVector>

#include "platform/vcl/desktop.h"

namespace vcl {

class FakeDesktop : public Desktop {
 public:
  FakeDesktop(QRect screen, QRect workArea) : screen_(screen), work_(workArea) {}

  QRect ScreenRect(const QWidget*) const override { return screen_; }
  QRect WorkArea(const QWidget*) const override { return work_; }
  QPoint CursorPos() const override { return cursor_; }
  QRect WindowRect(const QWidget* window) const override { return rects_.value(window); }
  void SetWindowRect(QWidget* window, const QRect& rect) override;
  void Raise(QWidget* window) override { ++raises; }
  void SetTopmost(QWidget* window, bool on) override { topmost = on; }
  void SetTransientFor(QWidget* window, QWidget* owner) override { transients[window] = owner; }
  void KeepAbove(QWidget* window, bool on) override { above[window] = on; }
  QFont TitleFont() const override { return titleFont; }
  void Pause(int ms) override { pauses.push_back(ms); }

  void SetCursor(QPoint p) { cursor_ = p; }
  // Places a window without recording a move.
  void Place(const QWidget* window, QRect rect) { rects_[window] = rect; }

  QVector<QRect> moves;  // every SetWindowRect, in order
  QVector<int> pauses;
  int raises = 0;
  bool topmost = false;
  QFont titleFont;
  QHash<const QWidget*, const QWidget*> transients;  // the last owner each window was given
  QHash<const QWidget*, bool> above;                 // the last KeepAbove of each window

 private:
  QRect screen_, work_;
  QPoint cursor_;
  QHash<const QWidget*, QRect> rects_;
};

}  // namespace vcl
