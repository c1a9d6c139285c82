#pragma once
// A font as a form sets it: the face and size, the colour text is drawn in and the character
// set (kept for the language rules; Qt chooses glyphs by itself).
#include <QFont>
#include <QString>

#include "platform/vcl/gdi.h"

namespace vcl {

inline constexpr quint8 DEFAULT_CHARSET = 1;
inline constexpr quint8 GB2312_CHARSET = 134;

struct TFont {
  QFont Font;
  TColor Color = clWindowText;
  quint8 Charset = DEFAULT_CHARSET;

  bool operator==(const TFont& o) const {
    return Font == o.Font && Color == o.Color && Charset == o.Charset;
  }
  bool operator!=(const TFont& o) const { return !(*this == o); }
};

// A font whose characters are `pixels` high.
inline TFont PixelFont(const QString& family, int pixels, TColor color = clWindowText,
                       quint8 charset = DEFAULT_CHARSET) {
  TFont f;
  f.Font.setFamily(family);
  f.Font.setPixelSize(pixels);
  f.Color = color;
  f.Charset = charset;
  return f;
}

}  // namespace vcl
