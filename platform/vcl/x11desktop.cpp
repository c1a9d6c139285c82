#include "platform/vcl/x11desktop.h"

#include <xcb/xcb.h>

#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QXmlStreamReader>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace vcl {

namespace x11desktop_cpp {

const QScreen* screenOf(const QWidget* window) {
  if (window && window->screen()) return window->screen();
  return QGuiApplication::primaryScreen();
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t a = XCB_ATOM_NONE;
  if (r) a = r->atom;
  free(r);
  return a;
}

// The CARD32 values of a root window property; empty when it is missing.
std::vector<uint32_t> cardinals(xcb_connection_t* c, xcb_window_t root, const char* name) {
  std::vector<uint32_t> values;
  const xcb_atom_t a = atom(c, name);
  if (a == XCB_ATOM_NONE) return values;
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, a, XCB_ATOM_CARDINAL, 0, 1024), nullptr);
  if (r && r->format == 32 && r->type == XCB_ATOM_CARDINAL) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r));
    values.assign(data, data + xcb_get_property_value_length(r) / 4);
  }
  free(r);
  return values;
}

// A text property of the root window (UTF8_STRING or STRING); empty when it is missing.
QByteArray rootText(xcb_connection_t* c, const char* name) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t a = atom(c, name);
  if (!screen || a == XCB_ATOM_NONE) return {};
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, screen->root, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
  QByteArray text;
  if (r && r->format == 8)
    text = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                      xcb_get_property_value_length(r));
  free(r);
  return text;
}

}  // namespace x11desktop_cpp

std::optional<QFont> OpenboxTitleFont(const QByteArray& config) {
  QXmlStreamReader xml(config);
  // <openbox_config><theme><font place="ActiveWindow"><name/><size/><weight/><slant/>
  QStringList path;
  bool inFont = false, found = false;
  QFont font;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      path << xml.name().toString();
      if (path == QStringList{"openbox_config", "theme", "font"} &&
          xml.attributes().value(QStringLiteral("place")) == QStringLiteral("ActiveWindow")) {
        inFont = found = true;
        // What openbox takes for a part the file leaves out.
        font = QFont(QStringLiteral("sans"));
        font.setPointSize(8);
        continue;
      }
      if (!inFont || path.size() != 4) continue;
      const QString part = path.last();
      const QString value = xml.readElementText().trimmed();
      path.removeLast();
      if (part == QLatin1String("name") && !value.isEmpty()) {
        font.setFamily(value);
      } else if (part == QLatin1String("size")) {
        bool ok = false;
        const int points = value.toInt(&ok);
        if (ok && points > 0 && points < 200) font.setPointSize(points);
      } else if (part == QLatin1String("weight")) {
        font.setBold(value.compare(QLatin1String("bold"), Qt::CaseInsensitive) == 0);
      } else if (part == QLatin1String("slant")) {
        font.setItalic(value.compare(QLatin1String("normal"), Qt::CaseInsensitive) != 0);
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (inFont && path.size() == 3) inFont = false;
      if (!path.isEmpty()) path.removeLast();
    }
  }
  if (!found || xml.hasError()) return std::nullopt;
  return font;
}

using namespace x11desktop_cpp;

xcb_connection_t* QtX11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

std::optional<QRect> NetWorkArea(xcb_connection_t* c) {
  if (!c || xcb_connection_has_error(c)) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return std::nullopt;
  const std::vector<uint32_t> desktop = cardinals(c, screen->root, "_NET_CURRENT_DESKTOP");
  const std::vector<uint32_t> areas = cardinals(c, screen->root, "_NET_WORKAREA");
  const size_t index = desktop.empty() ? 0 : desktop[0];
  // Four values (x, y, width, height) for each virtual desktop.
  if (areas.size() < (index + 1) * 4) return std::nullopt;
  const uint32_t* a = &areas[index * 4];
  const QRect r(static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]),
                static_cast<int>(a[3]));
  if (r.isEmpty()) return std::nullopt;
  return r;
}

QRect X11Desktop::ScreenRect(const QWidget* window) const {
  const QScreen* s = screenOf(window);
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect X11Desktop::WorkArea(const QWidget* window) const {
  const QScreen* s = screenOf(window);
  if (!s) return QRect(0, 0, 1024, 768);
  const QRect available = s->availableGeometry();
  // Qt's answer stands when it already takes panels off; otherwise the window manager's
  // work area on this screen, when it published one.
  if (available != s->geometry()) return available;
  if (const std::optional<QRect> net = NetWorkArea(QtX11Connection())) {
    const QRect onScreen = net->intersected(s->geometry());
    if (!onScreen.isEmpty()) return onScreen;
  }
  return available;
}

QPoint X11Desktop::CursorPos() const {
  return QCursor::pos();
}

QRect X11Desktop::WindowRect(const QWidget* window) const {
  return window ? window->geometry() : QRect();
}

void X11Desktop::SetWindowRect(QWidget* window, const QRect& rect) {
  if (window) window->setGeometry(rect);
}

void X11Desktop::Raise(QWidget* window) {
  if (window) window->raise();
}

void X11Desktop::SetTopmost(QWidget* window, bool on) {
  if (!window) return;
  // A shown window keeps its place: the native window takes the hint as it is (a change of
  // the widget's flags would hide it).
  if (QWindow* native = window->windowHandle()) {
    native->setFlag(Qt::WindowStaysOnTopHint, on);
    window->overrideWindowFlags(native->flags());
  } else {
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  }
}

void X11Desktop::SetTransientFor(QWidget* window, QWidget* owner) {
  QWindow* own = window ? window->windowHandle() : nullptr;
  QWindow* to = owner ? owner->windowHandle() : nullptr;
  if (!own || !to) return;
  own->setTransientParent(to);
  // Qt writes WM_TRANSIENT_FOR as it maps a window; a window mapped already is told here.
  xcb_connection_t* c = QtX11Connection();
  if (!c || !window->isVisible()) return;
  const auto id = static_cast<xcb_window_t>(own->winId());
  const auto ownerId = static_cast<xcb_window_t>(to->winId());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32,
                      1, &ownerId);
  xcb_flush(c);
}

void X11Desktop::KeepAbove(QWidget* window, bool on) {
  const QWindow* own = window ? window->windowHandle() : nullptr;
  xcb_connection_t* c = QtX11Connection();
  if (!own || !c || !window->isVisible()) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return;
  // A mapped window asks the window manager for a change of its state with a message to the
  // root window; a change of the property itself would go unnoticed.
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(own->winId());
  event.type = atom(c, "_NET_WM_STATE");
  event.data.data32[0] = on ? 1 : 0;  // add, remove
  event.data.data32[1] = atom(c, "_NET_WM_STATE_ABOVE");
  event.data.data32[2] = 0;
  event.data.data32[3] = 1;  // asked by an application
  xcb_send_event(c, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  // A window manager that takes the window among those kept above may put it below the one
  // with the focus there (the main window, when the focus has not come to this one yet): it
  // is raised to their top after the change.
  if (on) {
    const uint32_t mode = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, event.window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
  }
  xcb_flush(c);
}

QFont X11Desktop::TitleFont() const {
  if (xcb_connection_t* c = QtX11Connection()) {
    // Openbox names the configuration file it read on the root window.
    const QByteArray file = rootText(c, "_OB_CONFIG_FILE");
    QFile config(QString::fromUtf8(file));
    if (!file.isEmpty() && config.size() < (1 << 20) && config.open(QIODevice::ReadOnly)) {
      if (std::optional<QFont> font = OpenboxTitleFont(config.readAll())) {
        // Its points are at the X resource Xft.dpi where one is set, as Qt's are, and else
        // at the screen's own resolution, which Qt leaves for 96 dots an inch.
        const QScreen* s = QGuiApplication::primaryScreen();
        if (s && !rootText(c, "RESOURCE_MANAGER").contains("Xft.dpi") &&
            s->physicalDotsPerInchX() > s->logicalDotsPerInchX() && font->pointSizeF() > 0)
          font->setPointSizeF(font->pointSizeF() * s->physicalDotsPerInchX() /
                              s->logicalDotsPerInchX());
        return *font;
      }
    }
  }
  // Window managers write titles in bold as a rule.
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  return font;
}

void X11Desktop::Pause(int ms) {
  // The moves so far go to the X server now: the event loop, which would send them, does
  // not run during the pause.
  if (xcb_connection_t* c = QtX11Connection()) xcb_flush(c);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace vcl
