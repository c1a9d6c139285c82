#pragma once
// The main window's docking: dragging it by its caption against a screen edge docks it there,
// stretched along that edge of the work area; a docked window slides out of view when the
// mouse leaves it, leaving a 3-pixel strip, and slides back when the mouse touches the strip.
// Docked and auto-hide are one flag.
//
// Every screen fact and every move goes through the desktop (vcl::desktop()), so that this
// class runs on numbers in the tests. Main thread only.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

enum DockSide : std::int32_t { DockLeft = 0, DockTop = 1, DockRight = 2, DockBottom = 3 };

struct DockState {
  std::int32_t docked = 0;   // 1 while docked at an edge (stored as AutoHide)
  std::int32_t topmost = 0;  // the last value given to SetDockTopmost
  std::int32_t hidden = 0;   // 1 while the docked window is slid out
  std::int32_t side = 0;     // DockSide (stored as Side)
};

// The window frame's hit-test results (the frame's sizing edges are 10 to 17).
enum HitTest : int {
  HTNOWHERE = 0,
  HTCLIENT = 1,
  HTCAPTION = 2,
  HTLEFT = 10,
  HTRIGHT = 11,
  HTTOP = 12,
  HTTOPLEFT = 13,
  HTTOPRIGHT = 14,
  HTBOTTOM = 15,
  HTBOTTOMLEFT = 16,
  HTBOTTOMRIGHT = 17,
};

class MainWindowDocking {
 public:
  // Distances of the docking rules, in pixels.
  static constexpr int kDockDistance = 8;         // of the left, right and top edges
  static constexpr int kBottomDockDistance = 28;  // of the bottom edge
  static constexpr int kUndockPull = 18;          // a longer pull undocks
  static constexpr int kStrip = 3;                // what a slid-out window keeps on screen
  static constexpr int kSlideSteps = 5;
  static constexpr int kSlideStepMs = 10;
  static constexpr QSize kUndockedSize{96, 380};  // after undocking from the left or right

  explicit MainWindowDocking(QWidget* window);

  // The docking state, or null before CreateDockState (and after FreeDockState).
  DockState* GetDockState() const { return state_.get(); }
  // A zeroed state.
  void CreateDockState();
  void FreeDockState() { state_.reset(); }

  void SetDockTopmost(bool on);
  // Slides a docked window out to its strip; nothing when not docked.
  void DockSlideOut();
  // Slides the window back to its edge of the work area.
  void DockSlideIn();
  // The slide: five steps of a fifth of the way, then exactly onto `target`.
  void SlideWindow(const QRect& target);

  // The caption bar's mouse: a press starts a drag, each move is one DragMainWindow step.
  void BeginDrag(QPoint screenPos);
  void DragTo(QPoint screenPos);
  void EndDrag() { Dragging = false; }
  // One step of dragging by DragNow - DragStart, with docking and undocking.
  void DragMainWindow();

  // Timer item 6: slides the docked window out once the cursor has left it for the screen's
  // inner side.
  void AutoHide();
  // The frame's hit test, given what the frame itself found there: nothing while a slide
  // runs; a docked, slid-out window slides in (the mouse touched its strip); a docked window
  // resizes only at its inner edge.
  int DockHitTest(int frameResult);
  // Of the sizing results, the one that survives for a window docked at `side`.
  static int FilterSizingResult(std::int32_t side, int result);

  // Runs when a slide has brought the window in (the frame is painted again).
  std::function<void()> OnCameIn;

  bool Sliding = false;
  bool Dragging = false;
  QPoint DragStart, DragNow;

 private:
  QWidget* window_;
  std::unique_ptr<DockState> state_;
};
