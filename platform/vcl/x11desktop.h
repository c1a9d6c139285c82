#pragma once
// The desktop of an X11 session. Qt gives the screens, the cursor and the window moves; the
// work area comes from the window manager's _NET_WORKAREA where it sets one, which Qt leaves
// out of a screen's available geometry on some set-ups (several screens), and from Qt's
// available geometry otherwise. Off X11 (the offscreen platform of the tests) the Qt half
// alone answers. The title font is openbox's where openbox runs (its configuration file, which
// it names on the root window), else the one Qt's platform theme gives. Under Wayland a
// client cannot place its own windows: the moves do nothing there, which is why the program
// is meant to run on X11.
#include <QByteArray>
#include <optional>

#include "platform/vcl/desktop.h"

struct xcb_connection_t;

namespace vcl {

class X11Desktop : public Desktop {
 public:
  QRect ScreenRect(const QWidget* window) const override;
  QRect WorkArea(const QWidget* window) const override;
  QPoint CursorPos() const override;
  QRect WindowRect(const QWidget* window) const override;
  void SetWindowRect(QWidget* window, const QRect& rect) override;
  void Raise(QWidget* window) override;
  void SetTopmost(QWidget* window, bool on) override;
  void SetTransientFor(QWidget* window, QWidget* owner) override;
  void KeepAbove(QWidget* window, bool on) override;
  QFont TitleFont() const override;
  void Pause(int ms) override;
};

// The work area of the current virtual desktop as the window manager published it on the
// root window of the connection's first screen; nullopt when it published none.
std::optional<QRect> NetWorkArea(xcb_connection_t* connection);

// The font of the active window's title in an openbox configuration file ("rc.xml"), whose
// text is `config`; nullopt when it names none.
std::optional<QFont> OpenboxTitleFont(const QByteArray& config);

// Qt's own connection to the X server, or null when Qt runs on another platform.
xcb_connection_t* QtX11Connection();

}  // namespace vcl
