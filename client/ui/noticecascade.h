#pragma once
// Where the next notice goes: each one 120 pixels right of and 80 below the last, starting
// near the middle of the screen and jumping back to 180 near the right or bottom edge.
#include <QPoint>
#include <QSize>

class NoticeCascade {
 public:
  // The place of a notice of `size` on a screen of `screen`; `left` / `top` of 0 mean "the
  // cascade's next place". The place becomes the cascade position.
  QPoint Place(QSize screen, QSize size, int left = 0, int top = 0);

  QPoint Last() const { return QPoint(left_, top_); }
  void Reset() { left_ = top_ = 0; }

  // Width of a notice whose labels are this wide; of a question box likewise. A question box
  // has a title bar, and its title (the caller, the offered file's size) is read there: the
  // box leaves room beside the title for a window manager's icon and three buttons, not
  // only for the one close button of a tool window's caption.
  static constexpr int kTitleBarButtons = 60;
  static int NoticeWidth(int textWidth, int titleWidth);
  static int QuestionWidth(int textWidth, int titleWidth);

 private:
  int left_ = 0;
  int top_ = 0;
};
