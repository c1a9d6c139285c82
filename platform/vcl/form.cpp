/*
 * Gives forms a class tag, a nested modal loop and their event dispatch. A dynamic property on
 * each window counts the modal loops running for it, and RunModalLoop raises that count while its
 * loop runs and quits when the window hides or closes. Component lookup walks the object tree for
 * tagged objects but skips forms that are windows of their own. The form's event handler sends
 * application messages to appMessage and passes language changes to every child except such
 * windows.
 */
#include "platform/vcl/form.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QVariant>

namespace vcl {

QString vclClassOf(const QObject* obj) {
  return obj ? obj->property(kVclClass).toString() : QString();
}

namespace form_cpp {
constexpr const char* kModalLoops = "vclModalLoops";
}

ModalLoopScope::ModalLoopScope(QWidget* window) : window_(window) {
  // The count lives on the window, so nested scopes add up: two loops give 2, and the window
  // counts as in a modal loop until both have ended.
  if (window_)
    window_->setProperty(form_cpp::kModalLoops, window_->property(form_cpp::kModalLoops).toInt() + 1);
}

ModalLoopScope::~ModalLoopScope() {
  if (window_)
    window_->setProperty(form_cpp::kModalLoops, window_->property(form_cpp::kModalLoops).toInt() - 1);
}

bool inModalLoop(const QWidget* window) {
  return window && window->property(form_cpp::kModalLoops).toInt() > 0;
}

namespace form_cpp {

// Ends the nested loop when the window it watches hides or closes.
class LoopEnd : public QObject {
 public:
  explicit LoopEnd(QEventLoop* loop) : loop_(loop) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide || e->type() == QEvent::Close) loop_->quit();
    return false;
  }

 private:
  QEventLoop* loop_;
};

}  // namespace form_cpp

void RunModalLoop(QWidget* window) {
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  QEventLoop loop;
  // The guard shows whether the window was deleted while the loop ran, so the filter is never
  // removed from a freed object.
  QPointer<QWidget> self(window);
  form_cpp::LoopEnd end(&loop);
  window->installEventFilter(&end);
  {
    ModalLoopScope modal(window);
    loop.exec();
  }
  if (self) self->removeEventFilter(&end);
}

TTntForm::TTntForm(const QString& designName, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), designName_(designName) {
  setObjectName(designName);
  setProperty(kVclClass, QStringLiteral("TTntForm"));
}

namespace {

// A form that is a window of its own inside another one's tree of objects.
bool isChildWindow(const QObject* o) {
  const auto* form = qobject_cast<const TTntForm*>(o);
  return form && form->isWindow();
}

void collectComponents(const QObject* parent, QList<QObject*>& out) {
  for (QObject* o : parent->children()) {
    // A child window's components are skipped here because they belong to that window.
    if (isChildWindow(o)) continue;
    if (!o->property(kVclClass).toString().isEmpty()) out.append(o);
    collectComponents(o, out);
  }
}

}  // namespace

QList<QObject*> componentsOf(const QWidget* window) {
  QList<QObject*> out;
  if (window) collectComponents(window, out);
  return out;
}

QList<QObject*> TTntForm::components() const {
  return componentsOf(this);
}

bool TTntForm::event(QEvent* e) {
  if (win::AppMessage::isAppMessage(e)) {
    auto* m = static_cast<win::AppMessage*>(e);
    // The accepted state follows the handler's answer, so an unhandled message ends up not
    // accepted.
    const bool handled = appMessage(*m);
    e->setAccepted(handled);
    return handled;
  }
  if (e->type() == QEvent::LanguageChange) {
    // What QWidget does, less the child windows.
    changeEvent(e);
    const QObjectList kids = children();
    for (QObject* o : kids)
      if (!isChildWindow(o)) QCoreApplication::sendEvent(o, e);
    update();
    return true;
  }
  return QWidget::event(e);
}

bool TTntForm::appMessage(win::AppMessage&) {
  return false;
}

}  // namespace vcl
