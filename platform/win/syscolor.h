#pragma once
// System colours. Every colour our own painting takes from the system goes through
// GetSysColor, so that the program's rule for the button face applies everywhere.
#include <QColor>

namespace win {

constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;

// The colour as 0x00BBGGRR.
unsigned GetSysColor(int index);
QColor sysColor(int index);

// What the platform would answer without our rule (from the application palette).
unsigned PlatformSysColor(int index);

// Inputs of the rule: whether the platform's colour source exists, whether a skin is loaded,
// and whether the system counts as XP or later.
void SetSysColorSourceAvailable(bool available);
void SetSkinLoaded(bool loaded);
bool SkinLoaded();
void SetXpOrLaterForColours(bool xp);

}  // namespace win
