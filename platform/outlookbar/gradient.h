#pragma once
// The background of a header's body: plain (colour or tiled picture) or a gradient from
// StartColor to EndColor in one of four directions.
#include <QRect>
#include <functional>

#include "platform/outlookbar/outlookbartypes.h"
#include "platform/vcl/gdi.h"

class QPainter;

class TGradient {
 public:
  TGradient() = default;

  TBackStyle BackStyle() const { return backStyle_; }
  TGradientType GradientType() const { return gradientType_; }
  vcl::TColor StartColor() const { return startColor_; }
  vcl::TColor EndColor() const { return endColor_; }

  // Fire OnChange when the value changed.
  void SetBackStyle(TBackStyle v);
  void SetGradientType(TGradientType v);
  // Index 1 StartColor, 2 EndColor; stores a changed value and fires OnChange in every case.
  void SetColor(int index, vcl::TColor color);
  void SetStartColor(vcl::TColor c) { SetColor(1, c); }
  void SetEndColor(vcl::TColor c) { SetColor(2, c); }

  // Copies all four properties, then fires dest's OnChange.
  void AssignTo(TGradient& dest) const;

  // Paints the gradient over `rect` (nothing for an empty one).
  void PaintGradient(QPainter& canvas, const QRect& rect) const;

  std::function<void(TGradient* Sender)> OnChange;

 private:
  void Change();

  TGradientType gradientType_ = gtt2b;
  vcl::TColor startColor_ = vcl::clBlack;
  vcl::TColor endColor_ = vcl::clBlue;
  TBackStyle backStyle_ = bsNormal;
};
