/*
 * Parses text into a 32-bit int by hand, one character at a time, with StrToIntDef substituting a
 * fallback for any failure.
 */
#include "platform/win/strtoint.h"

#include <cstdint>

namespace win {

std::optional<int> StrToInt(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == n) return std::nullopt;
  std::uint64_t value = 0;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * (hex ? 16 : 10) + std::uint64_t(digit);
    // Checking after each digit keeps the value at or below 0xFFFFFFFF, so the next multiply
    // cannot overflow 64 bits.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (hex) {
    // Hex keeps all 32 bits as a bit pattern: "$FFFFFFFF" gives 0xFFFFFFFF, read as int32 -1, and
    // "-$10" gives -16.
    const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return negative ? static_cast<int>(-static_cast<std::int64_t>(v)) : v;
  }
  // The negative limit is one larger, so "-2147483648" is accepted while "2147483648" fails.
  if (negative ? value > 2147483648ull : value > 2147483647ull) return std::nullopt;
  return static_cast<int>(negative ? -static_cast<std::int64_t>(value)
                                   : static_cast<std::int64_t>(value));
}

int StrToIntDef(const QString& text, int fallback) {
  return StrToInt(text).value_or(fallback);
}

}  // namespace win
