#pragma once
// The test driver's commands on item views (lists, trees, tables and grids built on
// QAbstractItemView): reading their rows and pressing on one of them as a user would.
//
//   {"cmd":"items","path":P}           the rows: {"index":[...], "texts":[one per column],
//                                      "selected", "current", and for a row that has rows
//                                      under it "expanded" and "children"}
//   {"cmd":"click_item","path":P,"index":[r] or [r,child,...],"column":C,
//    "button":"left"|"right","double":B}
//                                      a press and release on the cell's centre inside the
//                                      view's viewport (right: then the context menu event, as
//                                      the window system sends it); the row must be shown
//
// An index lists the row under the top level, then the row under that one, and so on.
#include <QJsonObject>

#include "client/testdriver/drivercommands.h"

namespace testdriver {

class ItemViews {
 public:
  static Reply Items(const QJsonObject& command);
  static Reply ClickItem(const QJsonObject& command);
};

}  // namespace testdriver
