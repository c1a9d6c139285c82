#pragma once
// Base of every window of the program.
//
// A form has a design name (the section of the language file that translates it) and owns
// components: child objects whose objectName is the component's name and whose `vclClass`
// property names the kind of control it was designed as ("TElLabel", "TElEdit"...), which
// is how the translator decides what "Caption" means for it. A name keeps the prefix of the
// class the control was first placed as: TntLabel1, TntButton1, TntRadioButton1, TntCheckBox1,
// TntGroupBox1 and TntTabSheet1 are ElPack labels, buttons (TElPopupButton), radio buttons,
// check boxes, group boxes and tab sheets; Label1, Button1 and Panel1 are the class library's.
// Posted window messages arrive in appMessage().
#include <QPointer>
#include <QWidget>

#include "platform/win/messages.h"

namespace vcl {

// The property that carries a component's design class.
inline constexpr const char* kVclClass = "vclClass";

// Names `obj` as a component of a form: objectName = name, vclClass = cls.
template <class T>
T* named(T* obj, const char* name, const char* cls) {
  obj->setObjectName(QString::fromLatin1(name));
  obj->setProperty(kVclClass, QString::fromLatin1(cls));
  return obj;
}

QString vclClassOf(const QObject* obj);

// The components of `window` in creation order: its named descendants with a design class,
// except those of another form that is a window of its own (a child window), which has
// components of its own.
QList<QObject*> componentsOf(const QWidget* window);

// Marks `window` as running a modal loop for the scope's life (a ShowModal). A hidden window
// whose loop still runs is not freed: the code after its loop still uses it.
class ModalLoopScope {
 public:
  explicit ModalLoopScope(QWidget* window);
  ~ModalLoopScope();
  ModalLoopScope(const ModalLoopScope&) = delete;
  ModalLoopScope& operator=(const ModalLoopScope&) = delete;

 private:
  QPointer<QWidget> window_;
};
bool inModalLoop(const QWidget* window);

// ShowModal's loop: shows `window` application-modal and runs a nested event loop (sockets
// and timers go on) under a ModalLoopScope until the window hides or closes.
void RunModalLoop(QWidget* window);

class TTntForm : public QWidget {
  Q_OBJECT
 public:
  // `designName` is the form's name in its stored layout ("TntForm1", "Form37").
  explicit TTntForm(const QString& designName, QWidget* parent = nullptr,
                    Qt::WindowFlags flags = Qt::Window);

  QString designName() const { return designName_; }

  // Components in the order they were created (the owner's component order); see
  // componentsOf.
  QList<QObject*> components() const;

 protected:
  // A language change reaches the form and its own widgets, never a child window: that one
  // gets its own language change (Qt would otherwise hand it every parent's too).
  bool event(QEvent* e) override;
  // A posted or sent window message; return true when handled. The base handles none.
  virtual bool appMessage(win::AppMessage& m);

 private:
  QString designName_;
};

}  // namespace vcl
