/*
 * Keeps one process-wide OsInfo behind a mutex and hands out copies, so a reader never sees a
 * half-written update.
 */
#include "platform/win/osinfo.h"

#include <QMutex>
#include <QStringList>

namespace win {
namespace {

QMutex g_mutex;
OsInfo g_current;

}  // namespace

OsInfo OsInfo::current() {
  QMutexLocker lock(&g_mutex);
  return g_current;
}

void OsInfo::setCurrent(const OsInfo& info) {
  QMutexLocker lock(&g_mutex);
  g_current = info;
}

bool OsInfo::DirectXOlderThan408() const {
  // "4.08" gives parts 4 and 8, so it is not older; "10.0" gives 10; a text that does not parse
  // gives 0 and counts as older.
  const QStringList parts = directXVersion.left(4).split('.');
  const int majorPart = parts.value(0).toInt();
  const int minorPart = parts.value(1).left(2).toInt();
  return majorPart < 4 || (majorPart == 4 && minorPart < 8);
}

void OsInfo::resetCurrent() {
  setCurrent(OsInfo());
}

}  // namespace win
