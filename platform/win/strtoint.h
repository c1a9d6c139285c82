#pragma once
// Text to integer by the rules of the Delphi run-time (Val / StrToIntDef): leading blanks,
// an optional sign, decimal digits, or hexadecimal after "$", "x" or "0x". Anything else, an
// empty text or a number outside the 32-bit range fails. Hexadecimal covers the full 32 bits
// ("$FFFFFFFF" is -1).
#include <QString>
#include <optional>

namespace win {

std::optional<int> StrToInt(const QString& text);
int StrToIntDef(const QString& text, int fallback);

}  // namespace win
