/*
 * Keeps the cascade position of notices and derives the widths of notices and question boxes from
 * the widths of their labels.
 */
#include "client/ui/noticecascade.h"

#include <algorithm>

QPoint NoticeCascade::Place(QSize screen, QSize size, int left, int top) {
  // Zero means unset. On a 1024 x 768 screen this sets left_ = 352 and top_ = 264, so the first
  // notice lands at (472, 344).
  if (left_ == 0) left_ = screen.width() / 2 - 160;
  if (top_ == 0) top_ = screen.height() / 2 - 120;
  int x = left != 0 ? left : left_ + 120;
  int y = top != 0 ? top : top_ + 80;
  // Each axis wraps to 180 on its own once the notice would come within 180 pixels of that screen
  // edge.
  if (x + size.width() > screen.width() - 180) x = 180;
  if (y + size.height() > screen.height() - 180) y = 180;
  left_ = x;
  top_ = y;
  return QPoint(x, y);
}

int NoticeCascade::NoticeWidth(int textWidth, int titleWidth) {
  return std::max(textWidth + 30, titleWidth + 70);
}

int NoticeCascade::QuestionWidth(int textWidth, int titleWidth) {
  return std::max(textWidth + 30, titleWidth + 50 + kTitleBarButtons);
}
