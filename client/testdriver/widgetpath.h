#pragma once
// How the test driver names the objects of the running program: a path of segments separated
// by '/', the first naming a top-level window, each further one a descendant of the one before
// (at any depth, since layouts nest frames inside frames):
//
//   TntForm14/Editor                     by objectName
//   TntForm14[contact=10002]/Editor      a per-contact window of that user
//   TntForm1/Header1/TOutlookButton[toolTip=10002]
//                                        by class name and a property's value
//
// A segment is `name` (matched against objectName, or against the class name when no object
// of that name is there) with optional filters `[property=value]`; `contact` is the number of a
// per-contact window. Where several objects match, a visible one wins over a hidden one, then
// the first in creation order.
#include <QObject>
#include <QString>

namespace testdriver {

class WidgetPath {
 public:
  // Resolves the path; null when nothing matches, with `error` saying which segment failed.
  static QObject* Resolve(const QString& path, QString* error);
  // The top-level windows of the program (widgets that are windows, in creation order).
  static QList<QWidget*> TopLevelWindows();
};

}  // namespace testdriver
