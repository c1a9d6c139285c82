/*
 * Docks the main window against a work-area edge while it is dragged, slides it off the screen
 * until only a strip remains, and slides it back. BeginDrag and DragTo feed DragMainWindow,
 * AutoHide calls DockSlideOut when the cursor has left the window, and DockHitTest calls
 * DockSlideIn and limits resizing to the inner edge. They share the DockState that CreateDockState
 * makes, with docked, side, hidden and topmost. They also share the Sliding flag, which blocks
 * hiding and hit tests while a slide runs.
 */
#include "client/mainwindow/docking.h"

#include "platform/vcl/desktop.h"

// Work-area edges are exclusive on the right and at the bottom (x() + width()), as the
// distances of the docking rules are measured.
namespace docking_cpp {
// QRect::right() would give x() + width() - 1, one pixel less.
int rightOf(const QRect& r) {
  return r.x() + r.width();
}
int bottomOf(const QRect& r) {
  return r.y() + r.height();
}
}  // namespace docking_cpp

using docking_cpp::bottomOf;
using docking_cpp::rightOf;

MainWindowDocking::MainWindowDocking(QWidget* window) : window_(window) {}

// Until this is called, DockSlideOut, DockSlideIn, DragMainWindow and AutoHide do nothing.
void MainWindowDocking::CreateDockState() {
  state_ = std::make_unique<DockState>();
}

void MainWindowDocking::SetDockTopmost(bool on) {
  vcl::desktop().SetTopmost(window_, on);
  if (state_) state_->topmost = on ? 1 : 0;
}

// Uses ScreenRect rather than the work area, so kStrip pixels stay visible. On the left, a
// 300-wide window at screen x 0 moves to kStrip - 300, with its right edge at kStrip. The hidden
// flag is set before the slide starts.
void MainWindowDocking::DockSlideOut() {
  if (!state_ || !state_->docked) return;
  vcl::Desktop& d = vcl::desktop();
  const QRect w = d.WindowRect(window_);
  // The strip stays on the screen that shows the window.
  const QRect screen = d.ScreenRect(window_);
  QRect t = w;
  switch (state_->side) {
    case DockLeft:
      t.moveLeft(screen.x() + kStrip - w.width());
      break;
    case DockTop:
      t.moveTop(screen.y() + kStrip - w.height());
      break;
    case DockRight:
      t.moveLeft(rightOf(screen) - kStrip);
      break;
    case DockBottom:
      t.moveTop(bottomOf(screen) - kStrip);
      break;
  }
  state_->hidden = 1;
  SlideWindow(t);
}

// On the left and right sides the window is stretched to the full work-area height. On the top and
// bottom it keeps its x and size, and default covers DockBottom.
void MainWindowDocking::DockSlideIn() {
  if (!state_) return;
  vcl::Desktop& d = vcl::desktop();
  const QRect w = d.WindowRect(window_);
  const QRect work = d.WorkArea(window_);
  QRect t;
  switch (state_->side) {
    case DockLeft:
      t = QRect(work.x(), work.y(), w.width(), work.height());
      break;
    case DockTop:
      t = QRect(w.x(), work.y(), w.width(), w.height());
      break;
    case DockRight:
      t = QRect(rightOf(work) - w.width(), work.y(), w.width(), work.height());
      break;
    default:
      t = QRect(w.x(), bottomOf(work) - w.height(), w.width(), w.height());
      break;
  }
  SlideWindow(t);
  state_->hidden = 0;
}

// Each step is the distance divided by kSlideSteps. The loop ends kSlideSteps - 1 steps along, and
// the last SetWindowRect puts the window exactly on the target.
void MainWindowDocking::SlideWindow(const QRect& target) {
  vcl::Desktop& d = vcl::desktop();
  const QRect w = d.WindowRect(window_);
  const std::int32_t side = state_ ? state_->side : DockLeft;
  // Integer division truncates toward zero: a distance below five moves in steps of 0 and
  // the window jumps onto the target at the end.
  int dx = 0, dy = 0;
  bool comesIn = false;
  if (side == DockLeft || side == DockRight) {
    dx = (target.x() - w.x()) / kSlideSteps;
    // The window comes in when the step points away from the docked edge, and only then is it
    // raised and OnCameIn called.
    comesIn = side == DockLeft ? dx > 0 : dx < 0;
  } else {
    dy = (target.y() - w.y()) / kSlideSteps;
    comesIn = side == DockTop ? dy > 0 : dy < 0;
  }
  Sliding = true;
  for (int i = 0; i < kSlideSteps; ++i) {
    d.SetWindowRect(window_, QRect(QPoint(w.x() + i * dx, w.y() + i * dy), w.size()));
    d.Pause(kSlideStepMs);
  }
  d.SetWindowRect(window_, target);
  if (comesIn) {
    d.Raise(window_);
    if (OnCameIn) OnCameIn();
  }
  Sliding = false;
}

void MainWindowDocking::BeginDrag(QPoint screenPos) {
  Dragging = true;
  DragStart = DragNow = screenPos;
}

void MainWindowDocking::DragTo(QPoint screenPos) {
  if (!Dragging) return;
  DragNow = screenPos;
  DragMainWindow();
}

// dx and dy are measured from DragStart. While the window is docked, DragStart is not moved, so
// the pull adds up over many mouse moves until it exceeds kUndockPull.
void MainWindowDocking::DragMainWindow() {
  if (!state_) return;
  vcl::Desktop& d = vcl::desktop();
  const QRect w = d.WindowRect(window_);
  const QRect work = d.WorkArea(window_);
  const int dx = DragNow.x() - DragStart.x();
  const int dy = DragNow.y() - DragStart.y();
  const int left = w.x(), top = w.y(), width = w.width(), height = w.height();

  if (!state_->docked) {
    // The left test looks at where this move would put the window; the other three at where
    // it is, so they dock one mouse move later.
    if (left + dx < work.x() + kDockDistance) {
      state_->docked = 1;
      state_->side = DockLeft;
      d.SetWindowRect(window_, QRect(work.x(), work.y(), width, work.height()));
    } else if (left + width > rightOf(work) - kDockDistance) {
      state_->docked = 1;
      state_->side = DockRight;
      d.SetWindowRect(window_, QRect(rightOf(work) - width, work.y(), width, work.height()));
    } else if (top < work.y() + kDockDistance) {
      state_->docked = 1;
      state_->side = DockTop;
      d.SetWindowRect(window_, QRect(left + dx, work.y(), width, height));
    } else if (top > bottomOf(work) - kBottomDockDistance) {
      state_->docked = 1;
      state_->side = DockBottom;
      d.SetWindowRect(window_, QRect(left + dx, bottomOf(work) - height, width, height));
    } else {
      d.SetWindowRect(window_, QRect(left + dx, top + dy, width, height));
    }
    DragStart = DragNow;
    return;
  }

  // Docked: the window stays until the pull away from its edge is long enough.
  int pull = 0;
  switch (state_->side) {
    case DockLeft:
      pull = dx;
      break;
    case DockRight:
      pull = -dx;
      break;
    case DockTop:
      pull = dy;
      break;
    default:
      pull = -dy;
      break;
  }
  if (pull <= kUndockPull) return;
  state_->docked = 0;
  QSize size(width, height);
  // A left or right dock stretched the height to the work area, so undocking there restores
  // kUndockedSize.
  if (state_->side == DockLeft || state_->side == DockRight) size = kUndockedSize;
  d.SetWindowRect(window_, QRect(QPoint(left + dx, top + dy), size));
  DragStart = DragNow;
}

// When the cursor is outside the window but on the screen side of its docked edge, the window
// slides out. A cursor beyond the edge itself does not hide it.
void MainWindowDocking::AutoHide() {
  if (Sliding || !state_ || !state_->docked || state_->hidden) return;
  vcl::Desktop& d = vcl::desktop();
  const QRect w = d.WindowRect(window_);
  const QPoint c = d.CursorPos();
  if (w.contains(c)) return;
  bool inside = false;
  switch (state_->side) {
    case DockBottom:
      inside = c.y() < w.y() + w.height();
      break;
    case DockTop:
      inside = c.y() > w.y();
      break;
    case DockLeft:
      inside = c.x() > w.x();
      break;
    default:
      inside = c.x() < w.x() + w.width();
      break;
  }
  if (inside) DockSlideOut();
}

// Results outside HTLEFT..HTBOTTOMRIGHT, the sizing borders, pass through. side indexes
// kInnerEdge, and side 0 keeps only HTRIGHT, 1 only HTBOTTOM, 2 only HTLEFT and 3 only HTTOP.
// Every other border, and any side outside 0..3, gives HTNOWHERE.
int MainWindowDocking::FilterSizingResult(std::int32_t side, int result) {
  if (result < HTLEFT || result > HTBOTTOMRIGHT) return result;
  static constexpr int kInnerEdge[4] = {HTRIGHT, HTBOTTOM, HTLEFT, HTTOP};
  if (side < 0 || side > 3) return HTNOWHERE;
  return result == kInnerEdge[side] ? result : HTNOWHERE;
}

// Hitting a hidden window slides it in first, so the filter then applies to the window now shown.
int MainWindowDocking::DockHitTest(int frameResult) {
  if (Sliding) return HTNOWHERE;
  if (!state_ || !state_->docked) return frameResult;
  if (state_->hidden) DockSlideIn();
  if (!state_->hidden) return FilterSizingResult(state_->side, frameResult);
  return frameResult;
}
