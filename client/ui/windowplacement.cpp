#include "client/ui/windowplacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "client/seam/mainwindowparts.h"
#include "platform/vcl/desktop.h"
#include "platform/win/messages.h"

namespace windowplacement {

// A title bar with its icon and buttons, and thin borders: what a window manager draws
// around a window it has not framed yet (its real frame is known once it has been shown).
constexpr QMargins kUnknownFrame(4, 26, 4, 4);

bool IsPlacedWindow(const QWidget* w) {
  switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow:
    case Qt::ForeignWindow:
      return false;
    default:
      return true;
  }
}

bool StacksAboveMainWindow(const QWidget* w) {
  return w->windowType() == Qt::Dialog || w->windowType() == Qt::Tool ||
         w->windowType() == Qt::Sheet || w->windowType() == Qt::Drawer;
}

QWidget* MainWindow() {
  return qobject_cast<QWidget*>(MainWindowObject());
}

// The window `w` is transient for, as a widget of the program, when it is shown.
QWidget* ShownOwner(const QWidget* w) {
  const QWindow* own = w->windowHandle();
  const QWindow* parent = own ? own->transientParent() : nullptr;
  if (!parent || !parent->isVisible()) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == parent) return top;
  return nullptr;
}

// Whether `w` is to be transient for the main window: a box of the program that is not for
// another shown window.
bool ForMainWindow(const QWidget* w, const QWidget* main) {
  const QWindow* own = w->windowHandle();
  if (!main || main == w || !own || !StacksAboveMainWindow(w)) return false;
  const QWindow* parent = own->transientParent();
  return !parent || parent == main->windowHandle() || !parent->isVisible();
}

void KeepAboveMainWindow(QWidget* w) {
  QWidget* main = MainWindow();
  if (ForMainWindow(w, main)) vcl::desktop().SetTransientFor(w, main);
}

// The main window has come on the screen (the wizard or the login dialog has gone, it came
// back from the tray): a window manager takes a window as transient for it only while it is
// on the screen, so the boxes shown while it was not are made transient for it again, and
// brought above it.
void MainWindowExposed() {
  QWidget* main = MainWindow();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !ForMainWindow(w, main)) continue;
    vcl::desktop().SetTransientFor(w, main);
    vcl::desktop().Raise(w);
  }
}

void PlaceInside(QWidget* w) {
  if (w == MainWindow()) return;  // it docks and slides partly off the screen by itself
  if (w->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized)) return;
  const QMargins frame = ExpectedFrame(w);
  const QRect work = vcl::desktop().WorkArea(w);
  // A window's position is that of its frame; the inner rectangle lies inside it.
  QRect inner(w->pos() + QPoint(frame.left(), frame.top()), w->size());
  if (!w->testAttribute(Qt::WA_Moved)) {
    // Not placed by the program: centred on the window it is for, else on the work area.
    const QWidget* owner = ShownOwner(w);
    const QRect around = owner && owner != MainWindow() ? owner->frameGeometry() : work;
    inner.moveCenter(around.center());
  }
  const QRect placed = PlaceInWorkArea(inner, frame, work);
  const QPoint at = placed.topLeft() - QPoint(frame.left(), frame.top());
  if (at != w->pos() || !w->testAttribute(Qt::WA_Moved)) w->move(at);
}

// The window of the program that `w` belongs to: the one at the end of its chain of
// transient parents (a box opened from the settings belongs to the settings).
QWidget* OwnWindowOf(const QWindow* w) {
  while (w && w->transientParent()) w = w->transientParent();
  if (!w) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == w) return top;
  return nullptr;
}

// A window of the program the user works in is lifted among the windows kept above the
// others while it (or a box opened from it) has the focus: the window manager brings it to
// their top, above the always-on-top main window, as it opens and whenever it is clicked.
// It goes back among the normal windows when the focus leaves it, so it does not stay above
// other programs' windows as the main window does. Being no transient window, it keeps its
// own task-bar entry.
class Lifting : public QObject {
 public:
  using QObject::QObject;

  void FocusChanged(const QWindow* focus) {
    // A menu or a tooltip that takes the focus for a moment changes nothing.
    if (focus && (focus->type() == Qt::Popup || focus->type() == Qt::ToolTip)) return;
    QWidget* main = MainWindow();
    QWidget* active = focus ? OwnWindowOf(focus) : nullptr;
    if (!Lifts(active, main)) active = nullptr;
    vcl::Desktop& desktop = vcl::desktop();
    for (const QPointer<QWidget>& w : std::as_const(lifted_))
      if (w && w != active) desktop.KeepAbove(w, false);
    lifted_.clear();
    if (!active) return;
    desktop.KeepAbove(active, true);
    lifted_.append(active);
  }

 private:
  // Only while the main window is shown above other programs' windows could it cover `w`;
  // a window that stays on top by itself is among them already.
  static bool Lifts(const QWidget* w, const QWidget* main) {
    return w && main && w != main && main->isVisible() &&
           main->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && w->isVisible() &&
           IsPlacedWindow(w) && !w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  }

  QList<QPointer<QWidget>> lifted_;
};

class Placement : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    win::eventTaken(e);
    if (e->type() == QEvent::Show && !e->spontaneous() && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow()) PlaceShownWindow(w);
    } else if (e->type() == QEvent::Expose) {
      const QWidget* main = MainWindow();
      const bool exposed =
          main && main->windowHandle() == watched && main->windowHandle()->isExposed();
      if (exposed && !mainExposed_) MainWindowExposed();
      if (main && main->windowHandle() == watched) mainExposed_ = exposed;
    }
    return false;
  }

 private:
  bool mainExposed_ = false;
};

}  // namespace windowplacement

QRect PlaceInWorkArea(QRect window, QMargins frame, QRect work) {
  QRect outer = window.marginsAdded(frame);
  if (outer.right() > work.right()) outer.moveRight(work.right());
  if (outer.bottom() > work.bottom()) outer.moveBottom(work.bottom());
  if (outer.left() < work.left()) outer.moveLeft(work.left());
  if (outer.top() < work.top()) outer.moveTop(work.top());
  return outer.marginsRemoved(frame);
}

QMargins ExpectedFrame(const QWidget* window) {
  if (!window || window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
  if (const QWindow* own = window->windowHandle()) {
    const QMargins known = own->frameMargins();
    if (!known.isNull()) return known;
  }
  return windowplacement::kUnknownFrame;
}

void PlaceShownWindow(QWidget* window) {
  using namespace windowplacement;
  if (!window || !window->isWindow() || !IsPlacedWindow(window)) return;
  KeepAboveMainWindow(window);
  PlaceInside(window);
}

void InstallWindowPlacement() {
  static bool installed = false;
  if (!qApp || installed) return;
  installed = true;
  qApp->installEventFilter(new windowplacement::Placement(qApp));
  auto* lifting = new windowplacement::Lifting(qApp);
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, lifting,
                   [lifting](QWindow* focus) { lifting->FocusChanged(focus); });
}
