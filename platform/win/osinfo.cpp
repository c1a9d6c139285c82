#include "platform/win/osinfo.h"

#include <QMutex>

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

void OsInfo::resetCurrent() {
  setCurrent(OsInfo());
}

}  // namespace win
