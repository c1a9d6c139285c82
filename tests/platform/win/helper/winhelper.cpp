// The other process in the platform tests. Modes:
//   mutex NAME                 holds the named mutex, prints "existed=E held=H", waits to die
//   listen TITLE               listens as the instance marker, prints "listening=L", then one
//                              line "msg M W L" per message, until killed
//   post TITLE M W L           posts one message; exit code 0 when it was sent
//   regwrite DIR PATH PREFIX N writes N integer values PREFIX0.. into HKCU\PATH; 0 when all
//                              were written
#include <unistd.h>

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "platform/win/fileregistry.h"
#include "platform/win/instancemarker.h"
#include "platform/win/namedmutex.h"

namespace {

void say(const QString& line) {
  std::fputs(qPrintable(line + '\n'), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments().mid(1);
  if (a.size() == 2 && a[0] == "mutex") {
    win::NamedMutex m(a[1]);
    say(QStringLiteral("existed=%1 held=%2").arg(m.existedAlready()).arg(m.held()));
    for (;;) pause();
  }
  if (a.size() == 2 && a[0] == "listen") {
    win::InstanceMarker marker;
    QObject::connect(&marker, &win::InstanceMarker::messageReceived,
                     [](unsigned msg, quintptr w, qintptr l) {
                       say(QStringLiteral("msg %1 %2 %3").arg(msg).arg(w).arg(l));
                     });
    say(QStringLiteral("listening=%1").arg(marker.listen(a[1])));
    return app.exec();
  }
  if (a.size() == 5 && a[0] == "post") {
    return win::InstanceMarker::post(a[1], a[2].toUInt(), a[3].toULongLong(), a[4].toLongLong())
               ? 0
               : 1;
  }
  if (a.size() == 5 && a[0] == "regwrite") {
    win::FileRegistry registry(a[1]);
    win::RegKey key = registry.openKey(win::RegRoot::CurrentUser, a[2], true);
    if (!key) return 2;
    for (int i = 0; i < a[4].toInt(); ++i)
      if (!key.writeInteger(a[3] + QString::number(i), i)) return 1;
    return 0;
  }
  return 3;
}
