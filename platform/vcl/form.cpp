#include "platform/vcl/form.h"

#include <QVariant>

namespace vcl {

QString vclClassOf(const QObject* obj) {
  return obj ? obj->property(kVclClass).toString() : QString();
}

TTntForm::TTntForm(const QString& designName, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), designName_(designName) {
  setObjectName(designName);
  setProperty(kVclClass, QStringLiteral("TTntForm"));
}

QList<QObject*> TTntForm::components() const {
  QList<QObject*> out;
  // Every named descendant with a design class counts, in creation order.
  const auto all = findChildren<QObject*>();
  for (QObject* o : all)
    if (!o->property(kVclClass).toString().isEmpty()) out.append(o);
  return out;
}

bool TTntForm::event(QEvent* e) {
  if (win::AppMessage::isAppMessage(e)) {
    auto* m = static_cast<win::AppMessage*>(e);
    const bool handled = appMessage(*m);
    e->setAccepted(handled);
    return handled;
  }
  return QWidget::event(e);
}

bool TTntForm::appMessage(win::AppMessage&) { return false; }

}  // namespace vcl
