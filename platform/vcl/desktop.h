#pragma once
// What window placement needs of the desktop: the screen and its work area (the screen less
// the panels), the mouse cursor, and moving top-level windows without activating them. The
// main window's docking and sliding go through this interface only, so that they can be run
// on numbers against a fake desktop.
//
// Rectangles are Qt rectangles; a screen edge at "right" means x() + width() (exclusive), as
// the work-area arithmetic of the docking code expects.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <memory>

class QWidget;

namespace vcl {

class Desktop {
 public:
  virtual ~Desktop() = default;

  // The whole screen that shows `window` (the primary screen when it shows on none).
  virtual QRect ScreenRect(const QWidget* window) const = 0;
  // That screen less the desktop's panels.
  virtual QRect WorkArea(const QWidget* window) const = 0;
  virtual QPoint CursorPos() const = 0;

  virtual QRect WindowRect(const QWidget* window) const = 0;
  // Moves (and sizes) the window without activating it or changing its stacking order.
  virtual void SetWindowRect(QWidget* window, const QRect& rect) = 0;
  // Brings the window above the others without giving it the focus.
  virtual void Raise(QWidget* window) = 0;
  // Keeps the window above normal windows (on) or lets them cover it (off).
  virtual void SetTopmost(QWidget* window, bool on) = 0;
  // Makes `window` transient for `owner`: the window manager keeps it above `owner`, in
  // `owner`'s layer. Also for a window that is shown already (Qt tells the window manager
  // only when it shows a window).
  virtual void SetTransientFor(QWidget* window, QWidget* owner) = 0;
  // Puts a shown window among those kept above normal windows (on), where the window manager
  // brings it to the top of them, or back among the normal ones (off). Unlike SetTopmost
  // it leaves the window's flags alone and lasts only while the window is on the screen: a
  // window shown again comes back as its flags say.
  virtual void KeepAbove(QWidget* window, bool on) = 0;
  // The font the window manager writes window titles in, as far as it can be known.
  virtual QFont TitleFont() const = 0;
  // Waits without running the event loop; what was moved so far is on screen first.
  virtual void Pause(int ms) = 0;
};

// The desktop in use: the X11 one unless another was set.
Desktop& desktop();
// Puts `d` in place (tests give a fake); nullptr goes back to the X11 desktop.
void setDesktop(std::unique_ptr<Desktop> d);

// Sets a fake desktop for the life of a test and puts the previous one back.
class ScopedDesktop {
 public:
  explicit ScopedDesktop(std::unique_ptr<Desktop> d);
  ~ScopedDesktop();
  ScopedDesktop(const ScopedDesktop&) = delete;
  ScopedDesktop& operator=(const ScopedDesktop&) = delete;

 private:
  std::unique_ptr<Desktop> previous_;
};

}  // namespace vcl
