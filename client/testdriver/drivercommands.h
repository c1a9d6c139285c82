#pragma once
// The commands of the test driver, one JSON object each, and what they answer.
//
//   {"cmd":"windows"}                              top-level windows: name, class, title,
//                                                  visible, geometry, contact
//   {"cmd":"find","path":P}                        one object: class, visible, enabled, geometry
//   {"cmd":"children","path":P,"deep":B}           the widgets inside P (name, class, caption,
//                                                  toolTip, visible); with deep at any depth
//   {"cmd":"click","path":P}  {"cmd":"double_click","path":P}   at the centre, or at
//                                                  "x","y" of the widget when given
//   {"cmd":"set_text","path":P,"text":T}           replaces the text (no key events)
//   {"cmd":"type_text","path":P,"text":T}          key events, one per character
//   {"cmd":"key","path":P,"key":"Return","modifiers":["ctrl"]}
//   {"cmd":"trigger","path":P}                     a QAction by objectName
//   {"cmd":"property","path":P,"name":N}           one property's value
//   {"cmd":"set_property","path":P,"name":N,"value":V}
//   {"cmd":"text","path":P}                        the plain text of a text control or label
//   {"cmd":"styled","path":P}                      a rich edit's text, objects and runs
//   {"cmd":"grab","path":P,"file":F}               the widget as a PNG file
//   {"cmd":"items","path":P}  {"cmd":"click_item",...}   rows of a list, tree or grid, and a
//                                                  press on one of them (itemviews.h)
//   {"cmd":"sql","sql":S,"tables":[...],"params":[...]}   rows of the client's own tables
//   {"cmd":"send_frame","code":C,"body_hex":H}     a frame to the server on the client's own
//                                                  connection, where a window that would send
//                                                  it is not built yet
//   {"cmd":"watch_picture"}                        from now on, the moments of the call
//                                                  partner's first picture (picturewatch.h)
//   {"cmd":"picture_moments"}                      those moments: armedNs, decodedNs, shownNs
//                                                  (CLOCK_MONOTONIC ns; 0 until seen)
//
// Input and menu commands check their target, answer, and then act from the event loop: what
// they start may open a modal window, whose nested loop must not run inside the driver's
// reading of its socket. A test sees their effect through reads and waits.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>

namespace testdriver {

struct Reply {
  bool ok = false;
  QJsonValue value;
  QString error;
  // Work to run after the answer has gone out (input and menu commands).
  std::function<void()> then;

  static Reply Value(QJsonValue v) {
    Reply r;
    r.ok = true;
    r.value = std::move(v);
    return r;
  }
  static Reply Error(QString why) {
    Reply r;
    r.error = std::move(why);
    return r;
  }
};

class DriverCommands {
 public:
  // One command. Unknown commands and bad arguments are errors, never exceptions.
  static Reply Run(const QJsonObject& command);
  // Whether the command only reads, so that a wait may poll it.
  static bool Reads(const QString& cmd);
};

}  // namespace testdriver
