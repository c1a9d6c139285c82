#include "client/frames/framebody.h"

#include "client/ui/debuglog.h"

bool BodyTooShort(const FrameView& f, int minimum, const char* what) {
  if (f.length >= minimum) return false;
  DebugLog(QStringLiteral("frame %1 (%2) dropped: %3 body bytes, at least %4 expected")
               .arg(f.code)
               .arg(QLatin1String(what))
               .arg(f.length)
               .arg(minimum));
  return true;
}
