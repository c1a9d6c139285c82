#include "client/service/servicewindow.h"

QPointer<TForm2> Form2;

TForm2::TForm2(QWidget* parent) : TTntForm(QStringLiteral("Form2"), parent) {
  setWindowTitle(QString::fromLatin1(win::kInstanceMarkerTitle));
  // A second start posts its message here; the running instance takes no action on it.
  connect(&marker_, &win::InstanceMarker::messageReceived, this,
          [this](unsigned msg, quintptr, qintptr) {
            ++pings_;
            qInfo("service window: message %u from another start", msg);
          });
  marker_.listen(QString::fromLatin1(win::kInstanceMarkerTitle));
}
