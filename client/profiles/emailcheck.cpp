/*
 * Checks an 8-bit address one byte at a time, rejecting disallowed bytes, a second "@" and any
 * separator beside another. After the loop it requires a "." after the "@" and valid end bytes.
 */
#include "client/profiles/emailcheck.h"

namespace emailcheck_cpp {

bool IsSeparator(char c) {
  return c == '@' || c == '.';
}

bool IsAllowed(char c) {
  // Bytes from 128 up (the halves of double-byte characters) are neither letters nor digits.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || IsSeparator(c);
}

}  // namespace emailcheck_cpp

bool IsValidEmail(const QByteArray& ansi) {
  using namespace emailcheck_cpp;
  if (ansi.isEmpty()) return false;
  qsizetype at = -1;
  for (qsizetype i = 0; i < ansi.size(); ++i) {
    const char c = ansi[i];
    if (!IsAllowed(c)) return false;
    if (c == '@') {
      if (at >= 0) return false;
      at = i;
    }
    // "a@.b" fails here, because the "@" has a "." beside it.
    if (IsSeparator(c) &&
        ((i > 0 && IsSeparator(ansi[i - 1])) || (i + 1 < ansi.size() && IsSeparator(ansi[i + 1]))))
      return false;
  }
  // indexOf searches from the "@", so a "." only before it, as in "a.b@c", fails.
  if (at < 0 || ansi.indexOf('.', at) < 0) return false;
  for (const char end : {ansi.front(), ansi.back()})
    if (IsSeparator(end) || end == '_') return false;
  return true;
}
