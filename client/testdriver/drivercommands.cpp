/*
 * Carries out one JSON command of the test driver on the GUI. Run dispatches on the cmd field;
 * each handler resolves its target from the path field through WidgetPath and returns a Reply that
 * holds either a value or an error. Input commands (click, typing, keys, triggering an action) do
 * not act at once: they return a then callback for the caller to run after the reply, holding the
 * target only through a QPointer, so a target destroyed in the meantime is skipped. Reads tells
 * the ten listed commands apart from all others.
 */
#include "client/testdriver/drivercommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextEdit>
#include <QWidget>
#include <optional>

#include "client/chat/percontactform.h"
#include "client/session/connection.h"
#include "client/store/databasemodule.h"
#include "client/testdriver/itemviews.h"
#include "client/testdriver/picturewatch.h"
#include "client/testdriver/tablereader.h"
#include "client/testdriver/widgetpath.h"
#include "platform/richedit/richedit.h"

namespace testdriver {

namespace drivercommands {

QJsonObject Rect(const QRect& r) {
  return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

QJsonValue Json(const QVariant& v) {
  // Geometry types become objects, colours their #rrggbb name, fonts their description string and
  // byte arrays hex text; every other type goes through QJsonValue::fromVariant.
  switch (v.typeId()) {
    case QMetaType::QRect:
      return Rect(v.toRect());
    case QMetaType::QSize:
      return QJsonObject{{"width", v.toSize().width()}, {"height", v.toSize().height()}};
    case QMetaType::QPoint:
      return QJsonObject{{"x", v.toPoint().x()}, {"y", v.toPoint().y()}};
    case QMetaType::QColor:
      return v.value<QColor>().name();
    case QMetaType::QFont:
      return v.value<QFont>().toString();
    case QMetaType::QByteArray:
      return QString::fromLatin1(v.toByteArray().toHex());
    default:
      break;
  }
  const QJsonValue j = QJsonValue::fromVariant(v);
  // fromVariant gives null for types that have no JSON form; those that convert to a string are
  // sent as that string instead, and the rest stay null.
  if (j.isNull() && v.canConvert<QString>()) return v.toString();
  return j;
}

QString Caption(const QObject* o) {
  // The first of the three properties that exists and is not empty wins, so an object with a
  // Caption property reports that rather than its text; when none qualifies the result is an empty
  // string.
  for (const char* name : {"Caption", "text", "windowTitle"}) {
    const QVariant v = o->property(name);
    if (v.isValid() && !v.toString().isEmpty()) return v.toString();
  }
  return {};
}

QString ClassOf(const QObject* o) {
  return QString::fromLatin1(o->metaObject()->className());
}

QJsonObject Describe(const QObject* o) {
  QJsonObject d{{"name", o->objectName()}, {"class", ClassOf(o)}};
  if (const auto* w = qobject_cast<const QWidget*>(o)) {
    d["visible"] = w->isVisible();
    d["enabled"] = w->isEnabled();
    // A top-level window reports its desktop geometry, any other widget its position relative to
    // its own window, so x and y are coordinates inside that window.
    d["geometry"] =
        Rect(w->isWindow() ? w->geometry() : QRect(w->mapTo(w->window(), QPoint()), w->size()));
    if (w->isWindow()) d["title"] = w->windowTitle();
    d["toolTip"] = w->toolTip();
  } else if (const auto* a = qobject_cast<const QAction*>(o)) {
    d["visible"] = a->isVisible();
    d["enabled"] = a->isEnabled();
    d["checked"] = a->isChecked();
  }
  d["caption"] = Caption(o);
  // Per-contact forms also report their contact's number.
  if (const auto* f = qobject_cast<const PerContactForm*>(o)) d["contact"] = f->ContactNumber();
  return d;
}

// The object at the command's path, or an error reply.
QObject* Target(const QJsonObject& c, Reply* error) {
  QString why;
  // WidgetPath fills why when the path resolves to nothing, and that text becomes the error reply.
  QObject* o = WidgetPath::Resolve(c["path"].toString(), &why);
  if (!o) *error = Reply::Error(why);
  return o;
}

// A widget that takes input now: shown and enabled.
QWidget* InputTarget(const QJsonObject& c, Reply* error) {
  QObject* o = Target(c, error);
  if (!o) return nullptr;
  auto* w = qobject_cast<QWidget*>(o);
  // The checks run in this order, so a widget that is both hidden and disabled reports "not
  // visible".
  if (!w)
    *error = Reply::Error(QStringLiteral("not a widget: ") + c["path"].toString());
  else if (!w->isVisible())
    *error = Reply::Error(QStringLiteral("not visible: ") + c["path"].toString());
  else if (!w->isEnabled())
    *error = Reply::Error(QStringLiteral("disabled: ") + c["path"].toString());
  else
    return w;
  return nullptr;
}

// At `at` of the widget, or at its centre.
void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButtons buttons,
               std::optional<QPointF> at = std::nullopt) {
  // Without a point the event goes to the centre of the widget's rect; an 80×20 widget gets
  // (40,10).
  const QPointF local = at ? *at : QRectF(w->rect()).center();
  // The button that caused the event is always Left; buttons is the state after the event, so a
  // release passes NoButton.
  QMouseEvent e(type, local, w->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Press and release as the window system delivers them; a double click adds the second press
// as a double-click event, the way Qt reports one.
void Click(QPointer<QWidget> w, bool twice, std::optional<QPointF> at) {
  if (!twice && !at) {
    // A plain click on a button goes through click(), which emits pressed, released and clicked as
    // a user's click would, whatever the mouse coordinates.
    if (auto* b = qobject_cast<QAbstractButton*>(w.data())) return b->click();
  }
  // The pointer is checked again before each event, since a handler of the previous event may have
  // destroyed the widget, as a button that closes its window does.
  if (!w) return;
  SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, at);
  if (w) SendMouse(w, QEvent::MouseButtonRelease, Qt::NoButton, at);
  if (!twice) return;
  // Press, release, double-click, release is the sequence Qt delivers for a double click.
  if (w) SendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, at);
  if (w) SendMouse(w, QEvent::MouseButtonRelease, Qt::NoButton, at);
}

int KeyOf(QChar ch) {
  const char16_t u = ch.unicode();
  // Lower-case letters map to Qt's letter keys, whose codes are the upper-case ones: 'a' gives
  // Key_A (0x41).
  if (u >= 'a' && u <= 'z') return Qt::Key_A + (u - 'a');
  if (u >= 0x20 && u < 0x7f) return u;  // Qt's key codes of printable ASCII are the codes
  if (u == '\n' || u == '\r') return Qt::Key_Return;
  if (u == '\t') return Qt::Key_Tab;
  // Any other character gives Key_unknown; the event still carries the character as its text.
  return Qt::Key_unknown;
}

void SendKey(QPointer<QWidget> w, int key, Qt::KeyboardModifiers mods, const QString& text) {
  if (!w) return;
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  if (!w) return;
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

void Type(QPointer<QWidget> w, const QString& text) {
  for (QChar ch : text) {
    if (!w) return;
    // A newline is sent with the text "\r", as the Return key produces.
    const QString t = (ch == '\n') ? QStringLiteral("\r") : QString(ch);
    SendKey(w, KeyOf(ch), Qt::NoModifier, t);
  }
}

bool Modifiers(const QJsonArray& names, Qt::KeyboardModifiers* mods) {
  for (const QJsonValue& v : names) {
    // Names are compared case-insensitively; an unknown name stops the loop with false, leaving
    // the modifiers gathered so far in mods.
    const QString n = v.toString().toLower();
    if (n == "ctrl")
      *mods |= Qt::ControlModifier;
    else if (n == "alt")
      *mods |= Qt::AltModifier;
    else if (n == "shift")
      *mods |= Qt::ShiftModifier;
    else if (n == "meta")
      *mods |= Qt::MetaModifier;
    else
      return false;
  }
  return true;
}

Reply Windows() {
  QJsonArray out;
  for (QWidget* w : WidgetPath::TopLevelWindows()) out.append(Describe(w));
  return Reply::Value(out);
}

Reply Children(const QJsonObject& c) {
  Reply r;
  QObject* o = Target(c, &r);
  if (!o) return r;
  QJsonArray out;
  const Qt::FindChildOptions depth =
      c["deep"].toBool() ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly;
  // Only widget children are listed; actions and other plain objects under the target are not.
  for (QObject* child : o->findChildren<QWidget*>(QString(), depth)) out.append(Describe(child));
  return Reply::Value(out);
}

Reply Input(const QJsonObject& c, const QString& cmd) {
  Reply r;
  QWidget* w = InputTarget(c, &r);
  if (!w) return r;
  QPointer<QWidget> p(w);
  // The reply says true before any input runs: the events are sent only when the caller runs then,
  // so nothing that goes wrong inside them is reported.
  r = Reply::Value(true);
  if (cmd == "click" || cmd == "double_click") {
    const bool twice = cmd == "double_click";
    std::optional<QPointF> at;
    // Both x and y must be present; if either is missing the click goes to the centre.
    if (c.contains("x") && c.contains("y")) at = QPointF(c["x"].toDouble(), c["y"].toDouble());
    r.then = [p, twice, at] { Click(p, twice, at); };
  } else if (cmd == "type_text") {
    const QString text = c["text"].toString();
    r.then = [p, text] { Type(p, text); };
  } else {  // key
    const QKeySequence seq = QKeySequence::fromString(c["key"].toString());
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    // Only the first combination of the sequence is sent, so "Ctrl+A, B" sends Ctrl+A.
    if (seq.isEmpty() || seq[0].key() == Qt::Key_unknown ||
        !Modifiers(c["modifiers"].toArray(), &mods))
      return Reply::Error(QStringLiteral("bad key or modifiers"));
    const QKeyCombination k = seq[0];
    // Modifiers from the key text and from the modifiers list are combined, so "Ctrl+S" with
    // ["shift"] sends Ctrl+Shift+S.
    mods |= k.keyboardModifiers();
    const int key = k.key();
    // A printable key carries its character, lower-cased, as text unless Ctrl is held: "Shift+A"
    // carries "a", and Ctrl+A carries none.
    const QString text = (key >= 0x20 && key < 0x7f && !(mods & Qt::ControlModifier))
                             ? QString(QChar(key)).toLower()
                             : QString();
    r.then = [p, key, mods, text] { SendKey(p, key, mods, text); };
  }
  return r;
}

Reply SetText(const QJsonObject& c) {
  Reply r;
  QObject* o = Target(c, &r);
  if (!o) return r;
  const QString text = c["text"].toString();
  // Unlike the input commands, no visibility or enabled check is made. Edits are filled through
  // their setters; any other object falls back to a text property, and only when that fails is an
  // error returned.
  if (auto* e = qobject_cast<QLineEdit*>(o))
    e->setText(text);
  else if (auto* b = qobject_cast<QComboBox*>(o); b && b->isEditable())
    b->setEditText(text);
  else if (auto* t = qobject_cast<QTextEdit*>(o))
    t->setPlainText(text);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(o))
    p->setPlainText(text);
  else if (!o->setProperty("text", text))
    return Reply::Error(QStringLiteral("no text to set on ") + c["path"].toString());
  return Reply::Value(true);
}

Reply Trigger(const QJsonObject& c) {
  Reply r;
  QObject* o = Target(c, &r);
  if (!o) return r;
  auto* a = qobject_cast<QAction*>(o);
  if (!a) return Reply::Error(QStringLiteral("not an action: ") + c["path"].toString());
  // A disabled action is refused here, since trigger() on a disabled action does nothing.
  if (!a->isEnabled()) return Reply::Error(QStringLiteral("disabled: ") + c["path"].toString());
  QPointer<QAction> p(a);
  r = Reply::Value(true);
  r.then = [p] {
    // The action may be gone by the time then runs.
    if (p) p->trigger();
  };
  return r;
}

Reply Property(const QJsonObject& c) {
  Reply r;
  QObject* o = Target(c, &r);
  if (!o) return r;
  const QByteArray name = c["name"].toString().toLatin1();
  const QVariant v = o->property(name.constData());
  // An unknown name gives an invalid variant, which is reported as an error rather than as null.
  if (!v.isValid()) return Reply::Error(QStringLiteral("no property ") + QString::fromLatin1(name));
  return Reply::Value(Json(v));
}

// A property written as a user's choice would set it (a colour box's index, a check box's
// state); the setter's signals run as they would for the user.
Reply SetProperty(const QJsonObject& c) {
  Reply r;
  QObject* o = Target(c, &r);
  if (!o) return r;
  const QByteArray name = c["name"].toString().toLatin1();
  if (!o->setProperty(name.constData(), c["value"].toVariant()))
    return Reply::Error(QStringLiteral("cannot set ") + QString::fromLatin1(name));
  // The reply reads the property back, so it shows the value the setter kept, which can differ
  // from the one sent.
  return Reply::Value(Json(o->property(name.constData())));
}

Reply Text(const QJsonObject& c) {
  Reply r;
  QObject* o = Target(c, &r);
  if (!o) return r;
  // The types are tried in this order; an object that matches none of them falls back to Caption.
  if (auto* e = qobject_cast<richedit::RichEdit*>(o)) return Reply::Value(e->Text());
  if (auto* e = qobject_cast<QLineEdit*>(o)) return Reply::Value(e->text());
  if (auto* b = qobject_cast<QComboBox*>(o)) return Reply::Value(b->currentText());
  if (auto* t = qobject_cast<QTextEdit*>(o)) return Reply::Value(t->toPlainText());
  if (auto* p = qobject_cast<QPlainTextEdit*>(o)) return Reply::Value(p->toPlainText());
  if (auto* l = qobject_cast<QLabel*>(o)) return Reply::Value(l->text());
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return Reply::Value(b->text());
  return Reply::Value(Caption(o));
}

// The text of a rich edit as runs of one format each; an object is a run of its own that
// carries its value.
Reply Styled(const QJsonObject& c) {
  Reply r;
  QObject* o = Target(c, &r);
  if (!o) return r;
  auto* e = qobject_cast<richedit::RichEdit*>(o);
  if (!e) return Reply::Error(QStringLiteral("not a rich edit: ") + c["path"].toString());
  QJsonArray objects;
  for (int v : e->ObjectValues()) objects.append(v);
  QJsonArray runs;
  // Walks every block and every fragment of the document; each fragment is a stretch of text in
  // one character format.
  for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid()) continue;
      const QTextCharFormat fmt = f.charFormat();
      QJsonObject run{{"text", f.text()}};
      if (fmt.isImageFormat()) run["image"] = true;
      // What a fragment does not set itself it has from the control's default format.
      const richedit::CharFormat d = e->DefaultFormat();
      const QStringList families = fmt.fontFamilies().toStringList();
      run["face"] = families.isEmpty() ? d.face : families.first();
      run["points"] = fmt.hasProperty(QTextFormat::FontPointSize) ? fmt.fontPointSize() : d.points;
      // Bold means a weight of at least QFont::Bold (700), so a semi-bold 600 counts as not bold.
      run["bold"] =
          fmt.hasProperty(QTextFormat::FontWeight) ? fmt.fontWeight() >= QFont::Bold : d.bold;
      run["italic"] = fmt.hasProperty(QTextFormat::FontItalic) ? fmt.fontItalic() : d.italic;
      // The fragment's own underline is used when either underline property is set on it.
      run["underline"] = fmt.hasProperty(QTextFormat::TextUnderlineStyle) ||
                                 fmt.hasProperty(QTextFormat::FontUnderline)
                             ? fmt.fontUnderline()
                             : d.underline;
      run["colour"] =
          (fmt.hasProperty(QTextFormat::ForegroundBrush) ? fmt.foreground().color() : d.colour)
              .name();
      runs.append(run);
    }
  }
  return Reply::Value(QJsonObject{{"text", e->Text()}, {"objects", objects}, {"runs", runs}});
}

Reply Grab(const QJsonObject& c) {
  Reply r;
  QObject* o = Target(c, &r);
  if (!o) return r;
  auto* w = qobject_cast<QWidget*>(o);
  const QString file = c["file"].toString();
  if (!w) return Reply::Error(QStringLiteral("not a widget: ") + c["path"].toString());
  // Only a path starting with '/' is accepted, so a relative name, which would land in the working
  // folder, is refused.
  if (!file.startsWith('/')) return Reply::Error(QStringLiteral("the file must be a full path"));
  const QPixmap shot = w->grab();
  // A null grab and a failed save both give the same error.
  if (shot.isNull() || !shot.save(file, "PNG")) return Reply::Error(QStringLiteral("cannot grab"));
  return Reply::Value(QJsonObject{{"width", shot.width()}, {"height", shot.height()}});
}

Reply Sql(const QJsonObject& c) {
  // The database module object must exist; without it, nothing is read.
  if (!Form37) return Reply::Error(QStringLiteral("no database module"));
  QStringList tables;
  for (const QJsonValue& t : c["tables"].toArray()) tables.append(t.toString());
  QJsonArray rows;
  QString why;
  TableReader reader(Form37->DBISAMSession1);
  // The reader either fills rows or sets why; the table names and params are passed on as given.
  if (!reader.Read(c["sql"].toString(), tables, c["params"].toArray(), &rows, &why))
    return Reply::Error(why);
  return Reply::Value(rows);
}

// A frame to the server through the client's own connection, for the steps whose window is
// not built yet: the test sends what the window would send, and the client's own handling of
// the answers does the rest. Only while logged in, as for every frame the windows send.
Reply Frame(const QJsonObject& c) {
  const int code = c["code"].toInt(-1);
  const QByteArray body = QByteArray::fromHex(c["body_hex"].toString().toLatin1());
  // code defaults to -1 when absent or not a number, so a missing code is refused with the range
  // error.
  if (code < 0 || code > 255) return Reply::Error(QStringLiteral("a frame code is 0 to 255"));
  if (!SendFrame(static_cast<std::uint8_t>(code), body))
    return Reply::Error(QStringLiteral("the connection did not take the frame"));
  return Reply::Value(true);
}

QJsonObject PictureMoments(const PictureWatch::Moments& m) {
  // The nanosecond counts go out as doubles, since JSON numbers are doubles; values above 2^53
  // lose precision in their last digits.
  auto ns = [](std::int64_t v) { return static_cast<double>(v); };
  return {{"armedNs", ns(m.armed)}, {"decodedNs", ns(m.decoded)}, {"shownNs", ns(m.shown)}};
}

}  // namespace drivercommands

bool DriverCommands::Reads(const QString& cmd) {
  // Everything outside this list, such as click, grab, send_frame and watch_picture, is not one of
  // the reads.
  static const QStringList reads{"ping", "windows", "find", "children",        "property",
                                 "text", "styled",  "sql",  "picture_moments", "items"};
  return reads.contains(cmd);
}

Reply DriverCommands::Run(const QJsonObject& c) {
  using namespace drivercommands;
  const QString cmd = c["cmd"].toString();
  if (cmd == "ping") return Reply::Value(QStringLiteral("pong"));
  if (cmd == "windows") return Windows();
  if (cmd == "find") {
    Reply r;
    QObject* o = Target(c, &r);
    // find replies with the same description that windows and children give for each of their
    // entries.
    return o ? Reply::Value(Describe(o)) : r;
  }
  if (cmd == "children") return Children(c);
  if (cmd == "click" || cmd == "double_click" || cmd == "type_text" || cmd == "key")
    return Input(c, cmd);
  if (cmd == "set_text") return SetText(c);
  if (cmd == "trigger") return Trigger(c);
  if (cmd == "property") return Property(c);
  if (cmd == "set_property") return SetProperty(c);
  if (cmd == "text") return Text(c);
  if (cmd == "styled") return Styled(c);
  if (cmd == "grab") return Grab(c);
  if (cmd == "items") return ItemViews::Items(c);
  if (cmd == "click_item") return ItemViews::ClickItem(c);
  if (cmd == "sql") return Sql(c);
  if (cmd == "send_frame") return Frame(c);
  // watch_picture arms the watch and replies with its moments at that point; picture_moments only
  // reads them.
  if (cmd == "watch_picture") return Reply::Value(PictureMoments(PictureWatch::Instance().Arm()));
  if (cmd == "picture_moments")
    return Reply::Value(PictureMoments(PictureWatch::Instance().Seen()));
  // Any other cmd ends here, including an absent one, which arrives as an empty string.
  return Reply::Error(QStringLiteral("unknown command '%1'").arg(cmd));
}

}  // namespace testdriver
