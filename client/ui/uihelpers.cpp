#include "client/ui/uihelpers.h"

#include <QPainter>

#include "client/mainwindow/mainwindow.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "platform/vcl/trayicon.h"

void BeginLoginAttempt() {
  if (!TntForm1) return;
  TntForm1->CoolTrayIcon1->setPopupMenu(nullptr);
  Session.loginAttempt = true;
}

void EndLoginAttempt() {
  if (!TntForm1) return;
  TntForm1->CoolTrayIcon1->setPopupMenu(TntForm1->TntPopupMenu1);
  if (Session.state != SessionLoggedIn) ShowPresenceStatus(PresenceOffline, true);
  Session.loginAttempt = false;
  // A failed attempt without a tray: the main window stays on screen, from where the next
  // attempt starts.
  if (Session.state != SessionLoggedIn && !vcl::TrayIcon::available()) ShowMainWindow();
}

QByteArray IntToAnsiString(std::int32_t value, QByteArray& out) {
  out = QByteArray::number(value);
  return out;
}

void Draw3DRect(const QRect& r, QPainter& canvas, std::uint8_t raised) {
  const QColor light = raised == 1 ? Qt::white : QColor(128, 128, 128);
  const QColor dark = raised == 1 ? QColor(128, 128, 128) : Qt::white;
  canvas.save();
  canvas.setPen(light);
  canvas.drawLine(r.topLeft(), r.topRight());
  canvas.drawLine(r.topLeft(), r.bottomLeft());
  canvas.setPen(dark);
  canvas.drawLine(r.bottomRight(), r.bottomLeft());
  canvas.drawLine(r.bottomRight(), r.topRight());
  canvas.restore();
}
