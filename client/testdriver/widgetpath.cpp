/*
 * Turns a slash-separated path into one object of the running program. Resolve splits the path and
 * parses each segment into a name and property filters. The first segment draws its candidates
 * from the top-level windows, each later one from all descendants of the previous match.
 * Candidates whose filters hold are kept, objectName matches win over class-name matches, and Pick
 * prefers a visible widget. The first segment that fails stops the walk with an error naming the
 * path up to it.
 */
#include "client/testdriver/widgetpath.h"

#include <QApplication>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>

#include "client/chat/percontactform.h"

namespace testdriver {

namespace widgetpath {

struct Segment {
  QString name;
  QList<QPair<QString, QString>> filters;
};

bool Parse(const QString& text, Segment* s) {
  // A segment must be an identifier followed by zero or more bracketed filters:
  // "TntForm14[contact=10002]" gives the name "TntForm14" and the filter text "[contact=10002]". A
  // filter's property name holds neither ']' nor '='; its value may be empty but holds no ']'.
  static const QRegularExpression re(
      QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)((?:\\[[^\\]=]+=[^\\]]*\\])*)$"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return false;
  s->name = m.captured(1);
  // Splits the filter text into pairs in order; repeated names are all kept, and every one must
  // hold.
  static const QRegularExpression filter(QStringLiteral("\\[([^\\]=]+)=([^\\]]*)\\]"));
  for (auto it = filter.globalMatch(m.captured(2)); it.hasNext();) {
    const auto f = it.next();
    s->filters.append({f.captured(1), f.captured(2)});
  }
  return true;
}

QString PropertyText(const QObject* o, const QString& name) {
  // "contact" is answered from PerContactForm's number rather than a Qt property; any other object
  // gives empty text here.
  if (name == QLatin1String("contact")) {
    const auto* form = qobject_cast<const PerContactForm*>(o);
    return form ? QString::number(form->ContactNumber()) : QString();
  }
  // A property the object lacks gives empty text, so a filter like "[x=]" also matches objects
  // without x.
  const QVariant v = o->property(name.toLatin1().constData());
  return v.isValid() ? v.toString() : QString();
}

bool FiltersHold(const QObject* o, const Segment& s) {
  for (const auto& [name, value] : s.filters)
    if (PropertyText(o, name) != value) return false;
  return true;
}

bool Visible(const QObject* o) {
  const auto* w = qobject_cast<const QWidget*>(o);
  return w && w->isVisible();
}

// The match the path goes on with: a visible one first, else the first.
QObject* Pick(const QList<QObject*>& found) {
  for (QObject* o : found)
    if (Visible(o)) return o;
  return found.isEmpty() ? nullptr : found.first();
}

QList<QObject*> Matches(const QList<QObject*>& candidates, const Segment& s) {
  QList<QObject*> byName;
  QList<QObject*> byClass;
  for (QObject* o : candidates) {
    if (!FiltersHold(o, s)) continue;
    // Filters are checked first; then an objectName match goes to byName, and only a non-match by
    // name is tried against the class name.
    if (o->objectName() == s.name)
      byName.append(o);
    else if (QLatin1String(o->metaObject()->className()) == s.name)
      byClass.append(o);
  }
  // If any candidate matches by name, class-name matches are dropped, even ones found earlier.
  return byName.isEmpty() ? byClass : byName;
}

}  // namespace widgetpath

QList<QWidget*> WidgetPath::TopLevelWindows() {
  QList<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isWindow()) out.append(w);
  return out;
}

QObject* WidgetPath::Resolve(const QString& path, QString* error) {
  using namespace widgetpath;
  const QStringList parts = path.split(QLatin1Char('/'));
  QObject* at = nullptr;
  for (int i = 0; i < parts.size(); ++i) {
    Segment s;
    if (!Parse(parts[i], &s)) {
      *error = QStringLiteral("bad path segment '%1'").arg(parts[i]);
      return nullptr;
    }
    QList<QObject*> candidates;
    if (i == 0) {
      for (QWidget* w : TopLevelWindows()) candidates.append(w);
    } else {
      // findChildren searches at any depth, so nested layouts need not be spelled out in the path.
      candidates = at->findChildren<QObject*>();
    }
    at = Pick(Matches(candidates, s));
    if (!at) {
      *error = QStringLiteral("not found: %1").arg(parts.mid(0, i + 1).join(QLatin1Char('/')));
      return nullptr;
    }
  }
  return at;
}

}  // namespace testdriver
