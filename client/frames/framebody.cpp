/*
 * Checks that frame handlers run before reading a body: each returns its verdict and writes one
 * debug-log line when it rejects. UserNumbersOf filters and de-duplicates the int32 list at the
 * end of a body.
 */
#include "client/frames/framebody.h"

#include <set>

#include "client/seam/debuglog.h"
#include "client/session/session.h"
#include "platform/util/bytes.h"

bool BodyTooShort(const FrameView& f, int minimum, const char* what) {
  if (f.length >= minimum) return false;
  DebugLog(QStringLiteral("frame %1 (%2) dropped: %3 body bytes, at least %4 expected")
               .arg(f.code)
               .arg(QLatin1String(what))
               .arg(f.length)
               .arg(minimum));
  return true;
}

bool IsFrameUserNumber(std::int64_t number, const char* what) {
  if (IsUserNumber(number)) return true;
  DebugLog(
      QStringLiteral("%1: %2 is no user number; left out").arg(QLatin1String(what)).arg(number));
  return false;
}

std::vector<std::int32_t> UserNumbersOf(const FrameView& f, int offset, const char* what) {
  std::vector<std::int32_t> numbers;
  // An offset at or past the end of the body gives an empty list with no log line.
  if (f.length <= offset) return numbers;
  util::ByteReader r(f.body, f.length);
  r.skip(offset);
  std::set<std::int32_t> seen;
  int skipped = 0;
  int repeated = 0;
  // Only whole four-byte numbers are read: an 11-byte body at offset 2 gives (11-2)/4 = 2 numbers
  // and leaves one byte unread.
  for (int i = 0; i < (f.length - offset) / 4; ++i) {
    const std::int32_t n = r.i32();
    if (!IsUserNumber(n))
      ++skipped;
    else if (!seen.insert(n).second)
      ++repeated;
    else
      numbers.push_back(n);
  }
  // One line per frame: a frame of thousands of bad numbers must not flood the log.
  if (skipped || repeated)
    DebugLog(QStringLiteral("%1: %2 numbers no user can have and %3 repeats left out")
                 .arg(QLatin1String(what))
                 .arg(skipped)
                 .arg(repeated));
  return numbers;
}
